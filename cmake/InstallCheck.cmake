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

# A shipped scenario by its name alone, from a folder that has no file of
# that name: the installed one is played.
execute_process(
  COMMAND "${WORK_DIR}/prefix/bin/cityrun" --scenario city.txt --seconds 1 --quiet
          --data-dir "${WORK_DIR}/data" --report "${WORK_DIR}/report.json"
  WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed cityrun exited ${status} on --scenario city.txt:\n${out}${err}")
endif()
file(READ "${WORK_DIR}/report.json" report)
if(NOT report MATCHES "\"path\": *\"[^\"]*/prefix/share/cityrun/assets/scenarios/city.txt\"")
  message(FATAL_ERROR "--scenario city.txt did not play the installed scenario:\n${report}")
endif()

# The Python tools are installed with a command each that finds them.
foreach(tool IN ITEMS cityrun-fleet cityrun-plot)
  if(NOT EXISTS "${WORK_DIR}/prefix/bin/${tool}")
    message(FATAL_ERROR "${tool} was not installed in bin")
  endif()
endforeach()
foreach(script IN ITEMS fleet.py plot_run.py cityfleet/player.py)
  if(NOT EXISTS "${WORK_DIR}/prefix/share/cityrun/scripts/${script}")
    message(FATAL_ERROR "${script} was not installed in share/cityrun/scripts")
  endif()
endforeach()
execute_process(COMMAND "${WORK_DIR}/prefix/bin/cityrun-fleet" run --help
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "default:" OR NOT out MATCHES "/prefix/bin/cityrun\\)")
  message(FATAL_ERROR "the installed cityrun-fleet does not default to the installed cityrun:\n${out}${err}")
endif()

# The city's nav mesh baked by the build is installed beside the assets and
# taken as it is: entering the city writes nothing to an empty cache folder.
# A damaged one is passed by, and the mesh baked into the cache instead.
set(navmesh "${WORK_DIR}/prefix/share/cityrun/city.navmesh")
if(NOT EXISTS "${navmesh}")
  message(FATAL_ERROR "the baked nav mesh was not installed as share/cityrun/city.navmesh")
endif()
foreach(round IN ITEMS shipped damaged)
  if(round STREQUAL damaged)
    file(WRITE "${navmesh}" "not a nav mesh")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/cache" "${WORK_DIR}/data")
  file(MAKE_DIRECTORY "${WORK_DIR}/cache")
  set(ENV{CITYRUN_CACHE_DIR} "${WORK_DIR}/cache")
  execute_process(
    COMMAND "${WORK_DIR}/prefix/bin/cityrun" --seconds 1 --quiet --start-scene GamePlay
            --data-dir "${WORK_DIR}/data" --report "${WORK_DIR}/report.json"
    WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed cityrun exited ${status} in the city (${round} nav mesh):\n${out}${err}")
  endif()
  file(READ "${WORK_DIR}/report.json" report)
  if(NOT report MATCHES "\"scene\": *\"GamePlay\"")
    message(FATAL_ERROR "the installed cityrun did not reach the city:\n${report}")
  endif()
  if(round STREQUAL shipped AND EXISTS "${WORK_DIR}/cache/city.navmesh")
    message(FATAL_ERROR "the installed cityrun baked the city's nav mesh instead of taking the shipped one")
  endif()
  if(round STREQUAL damaged AND NOT EXISTS "${WORK_DIR}/cache/city.navmesh")
    message(FATAL_ERROR "a damaged shipped nav mesh was not baked again into the cache")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
