# Installs the build into a scratch prefix and plays a second of the default
# scenario from there, in another folder, with the build tree's assets out of
# reach: the installed program must find its own.
# Inputs: BUILD_DIR, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
if(NOT EXISTS "${WORK_DIR}/prefix/share/cityrun/assets/city.json")
  message(FATAL_ERROR "the assets were not installed under share/cityrun/assets")
endif()
set(ENV{CITYRUN_ASSETS} "")
execute_process(
  COMMAND "${WORK_DIR}/prefix/bin/cityrun" --seconds 1 --quiet --data-dir "${WORK_DIR}/data"
          --report "${WORK_DIR}/report.json"
  WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed cityrun exited ${status}:\n${out}${err}")
endif()
file(READ "${WORK_DIR}/report.json" report)
if(NOT report MATCHES "\"frames\": *60")
  message(FATAL_ERROR "the installed cityrun's report does not show 60 frames:\n${report}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
