# OstrevinFuzz.cmake - the fuzz build (OSTREVIN_FUZZ): sanitizer flags and the
# helper that adds a libFuzzer target with its CTest test.
#
# Every library is compiled with coverage for libFuzzer (fuzzer-no-link) and
# with AddressSanitizer and UndefinedBehaviorSanitizer; the targets also link
# libFuzzer's main. Undefined behaviour stops the run like a crash does.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "OSTREVIN_FUZZ needs clang with libFuzzer (the fuzz preset uses clang++-16), "
                      "not ${CMAKE_CXX_COMPILER_ID}")
endif()
if(WIN32)
  message(FATAL_ERROR "OSTREVIN_FUZZ is a native build")
endif()

set(OSTREVIN_SANITIZERS "address,undefined")
add_compile_options(-fsanitize=fuzzer-no-link,${OSTREVIN_SANITIZERS} -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${OSTREVIN_SANITIZERS})

# The fixed runs of the CTest label "fuzz": enough to replay the seeds and
# mutate them for a few seconds; a time-out or running out of memory fails.
set(OSTREVIN_FUZZ_TIMEOUT 10 CACHE STRING "Seconds one input may take before a fuzz test fails")
set(OSTREVIN_FUZZ_RSS_LIMIT_MB 2048 CACHE STRING "Memory (MB) a fuzz test may use before it fails")

# ostrevin_add_fuzz_target(NAME RUNS n LIBS libs...)
#
# fuzz/NAME.cpp becomes the program NAME; its CTest test NAME (label "fuzz")
# replays fuzz/corpus/NAME and then runs N mutated inputs with a fixed seed,
# with the words of fuzz/NAME.dict when there is one.
# New inputs go to a corpus folder of the build tree, emptied before every
# run, and crash inputs into the build tree too: the source tree stays as it is.
function(ostrevin_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "RUNS" "LIBS" ${ARGN})
  add_executable(${name} ${name}.cpp)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                                             ${CMAKE_CURRENT_SOURCE_DIR})
  ostrevin_set_warnings(${name})

  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "${name} has no seed corpus in ${seeds}")
  endif()
  set(dictionary)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    set(dictionary ";-dict=${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict")
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=$<TARGET_FILE:${name}>
      -DCORPUS=${CMAKE_CURRENT_BINARY_DIR}/corpus/${name}
      -DSEEDS=${seeds}
      -DARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/artifacts/${name}
      "-DOPTIONS=-runs=${ARG_RUNS};-seed=1;-timeout=${OSTREVIN_FUZZ_TIMEOUT};-rss_limit_mb=${OSTREVIN_FUZZ_RSS_LIMIT_MB};-print_final_stats=1${dictionary}"
      -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600 ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
