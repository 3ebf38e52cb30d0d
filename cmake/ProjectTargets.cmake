include(GoogleTest)

# Records a target for the layer check (cmake/CheckLayers.cmake): its kind ("library", whose
# place in the layer order counts, or "program"), its root (the folder or file below the source
# tree that holds its sources; a file belongs to the target of the longest root it lies under)
# and its DEPS. The check reads files of a recorded name whether or not this build defines the
# target (benchmarks are checked in every build).
function(project_layer_record name kind root)
  set_property(GLOBAL APPEND PROPERTY PROJECT_LAYER_TARGETS ${name})
  set_property(GLOBAL PROPERTY PROJECT_LAYER_${name}_KIND ${kind})
  set_property(GLOBAL PROPERTY PROJECT_LAYER_${name}_ROOT ${root})
  set_property(GLOBAL PROPERTY PROJECT_LAYER_${name}_DEPS ${ARGN})
endfunction()

# Records a target for the layer check; the target builds only after the check has passed.
function(project_layer_target name kind root)
  project_layer_record(${name} ${kind} ${root} ${ARGN})
  add_dependencies(${name} check_layers)
endfunction()

# The folders the layer check reads, and the kinds of file in them.
set(PROJECT_LAYER_SCAN src tests bench tools)
set(PROJECT_LAYER_EXTENSIONS cpp h inc idl)

# One static library per subsystem folder: every .cpp below src/<dir>, except in sub-folders
# that PROJECT_SOURCE_FOLDERS names as libraries of their own. Headers are included as
# "<dir>/<File>.h" from src/. The network engine's libraries (PROJECT_ENGINE_FOLDER) export only
# their public folder (PROJECT_PUBLIC_INCLUDE_FOLDER), src/ being their own; the game's headers
# are all reached from src/, so their libraries export it (the layer check keeps each include
# to the includer's DEPS).
function(project_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(dir MATCHES "^${PROJECT_ENGINE_FOLDER}/")
    set(exported ${CMAKE_SOURCE_DIR}/src/${PROJECT_PUBLIC_INCLUDE_FOLDER})
    set(own ${CMAKE_SOURCE_DIR}/src)
  else()
    set(exported ${CMAKE_SOURCE_DIR}/src)
    set(own "")
  endif()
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
    target_include_directories(${name} INTERFACE ${exported} ${own})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    project_layer_target(${name} library src/${dir} ${ARG_DEPS})
    return()
  endif()
  # Libraries build when a test, benchmark or program needs them.
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${sources})
  target_include_directories(${name} PUBLIC ${exported})
  if(own)
    target_include_directories(${name} PRIVATE ${own})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  project_layer_target(${name} library src/${dir} ${ARG_DEPS})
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
  project_layer_target(${name} program tests/${dir} ${ARG_DEPS} GTest::gtest)
endfunction()

# One benchmark executable per bench/<file>.cpp.
function(project_benchmark name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  file(RELATIVE_PATH root ${CMAKE_SOURCE_DIR} ${source})
  project_layer_target(${name} program ${root} ${ARG_DEPS} benchmark::benchmark)
endfunction()

# libFuzzer targets of a test folder, whose entry functions live in tests/<dir>/fuzz/
# FuzzTargets.cpp with one <Name>Fuzzer.cpp main per target. The entry functions also run over
# the seed corpus (tests/<dir>/fuzz/corpus, passed as CORPUS_DEFINE) inside the folder's test
# program, so every sanitizer build covers them without clang. With BUILD_FUZZERS each target
# becomes fuzz_<name>, linked with LIBRARY, which is instrumented for coverage feedback, and with
# the uninstrumented LINK libraries its entry functions need besides (fixture writers).
function(project_fuzzers test_name dir)
  cmake_parse_arguments(ARG "" "LIBRARY;CORPUS_DEFINE" "TARGETS;LINK" ${ARGN})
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
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests
      ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBRARY} ${ARG_LINK})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZERS fuzz_${name})
    set_property(GLOBAL PROPERTY PROJECT_FUZZER_fuzz_${name}_CORPUS ${fuzz_dir}/corpus/${name})
  endforeach()
endfunction()

# With BUILD_FUZZERS, the target `fuzzers` builds every fuzz_* target, and <build>/fuzzers.txt
# lists them, one "<program> <seed corpus folder>" a line, for scripts/test.sh to run.
function(project_fuzzers_write)
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY PROJECT_FUZZERS)
  add_custom_target(fuzzers)
  set(list "")
  foreach(fuzzer IN LISTS fuzzers)
    add_dependencies(fuzzers ${fuzzer})
    get_property(corpus GLOBAL PROPERTY PROJECT_FUZZER_${fuzzer}_CORPUS)
    string(APPEND list "$<TARGET_FILE:${fuzzer}> ${corpus}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${list}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL project_fuzzers_write)

# The layer check runs before any recorded target builds and again whenever a source file, the
# layer order or a target's DEPS change. Its data is written once every target is known.
function(project_layers_write)
  set(data "set(LAYER_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n")
  set(order "")
  foreach(folder IN LISTS PROJECT_SOURCE_FOLDERS)
    list(APPEND order src/${folder})
  endforeach()
  list(APPEND order tools/devserver tests/support)
  string(APPEND data "set(LAYER_ORDER \"${order}\")\n")
  set(test_only "")
  foreach(folder IN LISTS PROJECT_TEST_ONLY_FOLDERS)
    list(APPEND test_only tests/${folder})
  endforeach()
  string(APPEND data "set(LAYER_TEST_ONLY_FOLDERS \"${test_only}\")\n")
  string(APPEND data "set(LAYER_FORBIDDEN \"${PROJECT_FORBIDDEN_DEPENDENCIES}\")\n")
  string(APPEND data "set(LAYER_PACKAGES \"${PROJECT_PACKAGE_HEADERS}\")\n")
  string(APPEND data "set(LAYER_SCAN \"${PROJECT_LAYER_SCAN}\")\n")
  string(APPEND data "set(LAYER_EXTENSIONS \"${PROJECT_LAYER_EXTENSIONS}\")\n")
  # Where the compiler looks for "<folder>/<File>.h", after the includer's own folder.
  set(public src/${PROJECT_PUBLIC_INCLUDE_FOLDER})
  string(APPEND data "set(LAYER_INCLUDE_ROOTS \"${public};src;tests;tools\")\n")
  string(APPEND data "set(LAYER_PUBLIC_FOLDER \"${public}\")\n")
  string(APPEND data "set(LAYER_PUBLIC \"${PROJECT_PUBLIC_HEADERS}\")\n")
  string(APPEND data "set(LAYER_ENGINE_ROOT \"src/${PROJECT_ENGINE_FOLDER}\")\n")
  string(APPEND data "set(LAYER_INTERNAL_USERS \"${PROJECT_ENGINE_INTERNAL_USERS}\")\n")
  get_property(targets GLOBAL PROPERTY PROJECT_LAYER_TARGETS)
  string(APPEND data "set(LAYER_TARGETS \"${targets}\")\n")
  foreach(target IN LISTS targets)
    foreach(field KIND ROOT DEPS)
      get_property(value GLOBAL PROPERTY PROJECT_LAYER_${target}_${field})
      string(APPEND data "set(LAYER_${target}_${field} \"${value}\")\n")
    endforeach()
  endforeach()
  set(layers ${CMAKE_BINARY_DIR}/layers)
  file(CONFIGURE OUTPUT ${layers}/targets.cmake CONTENT "${data}" @ONLY)
  set(patterns "")
  foreach(folder IN LISTS PROJECT_LAYER_SCAN)
    foreach(extension IN LISTS PROJECT_LAYER_EXTENSIONS)
      list(APPEND patterns ${CMAKE_SOURCE_DIR}/${folder}/*.${extension})
    endforeach()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  add_custom_command(
    OUTPUT ${layers}/checked
    COMMAND ${CMAKE_COMMAND} -DLAYERS_DATA=${layers}/targets.cmake
      -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${layers}/checked
    DEPENDS ${layers}/targets.cmake ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake ${sources}
    COMMENT "Checking the layers: includes and DEPS"
    VERBATIM)
  add_custom_target(check_layers ALL DEPENDS ${layers}/checked)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL project_layers_write)
