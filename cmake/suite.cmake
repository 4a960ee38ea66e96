# Include roots. A file includes another by its path from the top of the tree ("videotex/
# terminal.h"), but no target sees the whole tree: each target's root, in the build tree, holds a
# link to its own folder only, and a target sees the roots of the targets it links. So a file that
# includes from a folder its target does not depend on fails to compile, and the link graph is the
# include graph (tools/include_graph/ checks the folders' rules on top of it).
set(SUITE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# suite_include_root(TARGET FOLDER): TARGET and whoever links it see FOLDER (relative to the top).
function(suite_include_root target folder)
  set(root ${SUITE_INCLUDE_ROOTS}/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The folder of the calling CMakeLists.txt, relative to the top.
function(suite_current_folder out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Test code also sees the helpers every test shares.
function(suite_test_roots target)
  suite_current_folder(folder)
  if(folder)
    suite_include_root(${target} ${folder})
  endif()
  suite_include_root(${target} tests/support)
endfunction()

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
  suite_current_folder(folder)
  suite_include_root(${name} ${folder})
endfunction()

# suite_interface_library(NAME DEPS dep...): a folder of headers only.
function(suite_interface_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  suite_current_folder(folder)
  suite_include_root(${name} ${folder})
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
  suite_test_roots(${name})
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
  suite_test_roots(${name})
  target_compile_definitions(${name} PRIVATE SUITE_DIST_DIR="${SUITE_DIST_DIR}"
                                             SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # scripts/bench runs every binary named in this folder.
  file(GENERATE OUTPUT ${SUITE_BENCHMARK_LIST_DIR}/${name} CONTENT "$<TARGET_FILE:${name}>\n")
endfunction()

# The list of benchmark binaries is made afresh at each configure, so none goes stale.
set(SUITE_BENCHMARK_LIST_DIR ${CMAKE_BINARY_DIR}/benchmarks)
file(REMOVE_RECURSE ${SUITE_BENCHMARK_LIST_DIR})

# suite_program(TARGET DOSNAME main.cc DEPS ...): a program of the suite, put in dist/ under its
# DOS name.
function(suite_program target dosname main)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${main})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  suite_current_folder(folder)
  suite_include_root(${target} ${folder})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${dosname} SUFFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${SUITE_DIST_DIR})
endfunction()

# suite_fuzz(NAME SOURCE CORPUS DEPS ...): a libFuzzer target of the calling folder, started from
# the corpus folder CORPUS (relative to the calling folder). With SUITE_FUZZ the target is built
# for libFuzzer and listed in fuzz_targets.txt of the build tree (its path, then its corpus), which
# scripts/test runs; otherwise the same source, linked with a replay driver, runs every file of
# the corpus as a test, so a finding kept in the corpus stays a case of the ordinary tests.
function(suite_fuzz name source corpus)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(corpusDir ${CMAKE_CURRENT_SOURCE_DIR}/${corpus})
  if(SUITE_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    suite_test_roots(${name})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt
         "${CMAKE_CURRENT_BINARY_DIR}/${name} ${corpusDir}\n")
    set_property(GLOBAL APPEND PROPERTY SUITE_FUZZ_TARGETS ${name})
  else()
    add_executable(${name}_replay ${source} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cc)
    target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
    suite_test_roots(${name}_replay)
    add_test(NAME FuzzCorpus.${name} COMMAND ${name}_replay ${corpusDir})
  endif()
endfunction()
