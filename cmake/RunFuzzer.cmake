# RunFuzzer.cmake - runs one libFuzzer target for a CTest test (cmake -P).
#
#   -DFUZZER=<program> -DCORPUS=<build-tree folder> -DSEEDS=<seed folder>
#   -DARTIFACTS=<folder for crash inputs> -DOPTIONS=<libFuzzer options, ;-separated>
#
# CORPUS is emptied first and given before SEEDS, so libFuzzer writes the new
# inputs it finds there and never into the seed folder. Any finding (crash,
# sanitizer report, leak, time-out, out-of-memory) makes libFuzzer exit
# non-zero, and this script fails with it.
foreach(var FUZZER CORPUS SEEDS ARTIFACTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunFuzzer.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}" "${ARTIFACTS}")
execute_process(
  COMMAND "${FUZZER}" ${OPTIONS} "-artifact_prefix=${ARTIFACTS}/" "${CORPUS}" "${SEEDS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${ARTIFACTS}")
endif()
