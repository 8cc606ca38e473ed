# Registers one CTest test per GoogleTest suite of an executable, rather than
# one per test: under the sanitizers each process costs about half a second
# to start, which for a thousand short tests was most of the suite's time.
#
# Run after each build of the executable (see cityrun_suite_tests in the top
# CMakeLists.txt). Inputs: TEST_EXECUTABLE, TEST_FILE (the generated list of
# add_test calls), TEST_LABEL, TEST_TIMEOUT, TEST_WORKING_DIR.
# A program just linked can still read as busy for a moment ("Text file
# busy" while another process of the parallel build holds a descriptor to it),
# so the listing is tried a few times.
foreach(attempt RANGE 1 5)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(status EQUAL 0)
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line has no leading blanks ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
  # its tests' lines are indented beneath it.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES LABELS ${TEST_LABEL} TIMEOUT ${TEST_TIMEOUT}"
      " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
  endif()
endforeach()
file(WRITE "${TEST_FILE}" "${script}")
