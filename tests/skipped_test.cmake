# A test that this host cannot build, run by CTest as a skipped one: it
# records NAME and REASON in SKIPS, as a skipped GoogleTest test records
# its own (support/skip_record.cpp), and says "skipped:", which the test's
# SKIP_REGULAR_EXPRESSION takes for a skip (tests/CMakeLists.txt).
cmake_policy(VERSION 3.25)
file(APPEND "${SKIPS}" "${NAME}: ${REASON}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "skipped: ${REASON}")
