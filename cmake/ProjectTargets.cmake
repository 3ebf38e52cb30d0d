include(GoogleTest)

# One static library per subsystem folder: every .cpp below src/<dir>, except in sub-folders
# that PROJECT_SOURCE_FOLDERS names as libraries of their own. Headers are included as
# "<dir>/<File>.h" from src/.
function(project_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(other IN LISTS PROJECT_SOURCE_FOLDERS)
    string(FIND "${other}" "${dir}/" prefix)
    if(prefix EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${other}/")
    endif()
  endforeach()
  if(NOT sources)
    # A folder whose sources have not been written yet is a header-only placeholder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  # Libraries build when a test, benchmark or program needs them.
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test executable per tests/<dir> folder, every .cpp in it, each case registered with CTest.
function(project_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${dir}")
endfunction()

# One benchmark executable per bench/<file>.cpp.
function(project_benchmark name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# libFuzzer targets of a test folder, whose entry functions live in tests/<dir>/fuzz/
# FuzzTargets.cpp with one <Name>Fuzzer.cpp main per target. The entry functions also run over
# the seed corpus (tests/<dir>/fuzz/corpus, passed as CORPUS_DEFINE) inside the folder's test
# program, so every sanitizer build covers them without clang. With BUILD_FUZZERS each target
# becomes fuzz_<name>, linked with LIBRARY, which is instrumented for coverage feedback.
function(project_fuzzers test_name dir)
  cmake_parse_arguments(ARG "" "LIBRARY;CORPUS_DEFINE" "TARGETS" ${ARGN})
  set(fuzz_dir ${CMAKE_SOURCE_DIR}/tests/${dir}/fuzz)
  if(TARGET ${test_name})
    target_sources(${test_name} PRIVATE ${fuzz_dir}/FuzzTargets.cpp)
    target_compile_definitions(${test_name} PRIVATE ${ARG_CORPUS_DEFINE}="${fuzz_dir}/corpus")
  endif()
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
  endif()
  target_compile_options(${ARG_LIBRARY} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  foreach(target IN LISTS ARG_TARGETS)
    string(TOLOWER ${target} name)
    add_executable(fuzz_${name} ${fuzz_dir}/${target}Fuzzer.cpp ${fuzz_dir}/FuzzTargets.cpp)
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBRARY})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()
