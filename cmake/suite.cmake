# suite_library(NAME DEPS dep...): a static library of every .cc of the calling folder (and its
# sub-folders) that is not a test, a benchmark, a fuzz target or a program's main.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER sources EXCLUDE REGEX "(_test|_bench|_fuzz|_main)\\.cc$")
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# suite_tests(NAME DEPS dep...): one GoogleTest binary of every *_test.cc of the folder.
function(suite_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Where the built programs and the sources are, for tests that run programs or read data files.
  target_compile_definitions(${name} PRIVATE SUITE_DIST_DIR="${SUITE_DIST_DIR}"
                                             SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# suite_benchmarks(NAME DEPS dep...): one Google Benchmark binary of every *_bench.cc.
function(suite_benchmarks name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT SUITE_BENCHMARKS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# suite_program(TARGET DOSNAME main.cc DEPS ...): a program of the suite, put in dist/ under its
# DOS name.
function(suite_program target dosname main)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${main})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${dosname} SUFFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${SUITE_DIST_DIR})
endfunction()
