# The layer check, run as a script: cmake -DLAYERS_DATA=<file> -P CheckLayers.cmake
#
# LAYERS_DATA is written by project_layers_write() at configure time from the project_library,
# project_test and project_benchmark calls (and the devserver and test_support libraries). It
# fails, naming every fault, when
# - a library names in DEPS a library that does not come before it in the layer order
#   (cmake/Layers.cmake), or reaches a library it must never depend on, even through others;
# - a source file below src/, tests/, bench/ or tools/devserver/ includes ("...") a header that
#   lies in another target than its own, unless its target names that target in DEPS; or a
#   header that no folder of the project holds; or includes (<...>) a header of a package
#   (PROJECT_PACKAGE_HEADERS) whose target its target does not name in DEPS.
# A quoted include is looked up as the compiler does: beside the including file, then below
# src/, tests/ and tools/; a header generated from an interface file (<Name>.idl) lies where
# the interface file lies.
#
# For the check's own test: EXTRA_FILE (a file anywhere) is checked as a source of EXTRA_TARGET,
# and EXTRA_DEPENDENCY ("<library> <library>") is added to the first library's DEPS.
cmake_minimum_required(VERSION 3.25)
include(${LAYERS_DATA})

# The target whose root is the longest one that holds the file (relative to the source tree).
function(layer_owner file out)
  set(best "")
  set(best_length 0)
  foreach(target IN LISTS LAYER_TARGETS)
    set(root "${LAYER_${target}_ROOT}")
    string(LENGTH "${root}" length)
    if(length GREATER best_length)
      string(FIND "${file}/" "${root}/" at)
      if(at EQUAL 0)
        set(best ${target})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The test folder tests/<folder> (of a library folder or a test-only one) that holds file most
# closely, or "" when none does.
function(test_folder_of file out)
  set(best "")
  foreach(root IN LISTS LAYER_ORDER LAYER_TEST_ONLY_FOLDERS)
    string(REGEX REPLACE "^src/" "tests/" folder "${root}")
    string(FIND "${file}" "${folder}/" at)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    if(at EQUAL 0 AND folder MATCHES "^tests/" AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The file (relative to the source tree) that a quoted include of a file in folder names; a
# header found beside the including file is "." (the includer's own).
function(layer_resolve folder header out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "\\.h$" ".idl" interface "${header}")
  foreach(base IN ITEMS "${folder}" src tests tools)
    foreach(candidate IN ITEMS "${header}" "${interface}")
      if(EXISTS "${LAYER_SOURCE_DIR}/${base}/${candidate}")
        cmake_path(SET path NORMALIZE "${base}/${candidate}")
        if(base STREQUAL folder)
          set(path ".")
        endif()
        set(${out} "${path}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  # What the interface compiler writes from a reply route table belongs to the folder it is
  # written into (project_reply_routes).
  get_filename_component(name "${header}" NAME)
  get_filename_component(dir "${header}" DIRECTORY)
  if(name MATCHES "^(SceneSinks\\.h|RoutedReplies\\.h|BaseCampReplies\\.h|RecordingSinks\\.h)$" AND IS_DIRECTORY "${LAYER_SOURCE_DIR}/src/${dir}")
    cmake_path(SET path NORMALIZE "src/${header}")
    if(folder STREQUAL "src/${dir}")
      set(path ".")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")

# The layer order: every library's place, lowest first.
set(index 0)
foreach(root IN LISTS LAYER_ORDER)
  layer_owner(${root} library)
  if(library AND LAYER_${library}_ROOT STREQUAL root)
    set(LAYER_${library}_INDEX ${index})
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(EXTRA_DEPENDENCY)
  separate_arguments(extra UNIX_COMMAND "${EXTRA_DEPENDENCY}")
  list(GET extra 0 from)
  list(GET extra 1 to)
  list(APPEND LAYER_${from}_DEPS ${to})
endif()

foreach(target IN LISTS LAYER_TARGETS)
  if(NOT LAYER_${target}_KIND STREQUAL "library")
    continue()
  endif()
  foreach(dependency IN LISTS LAYER_${target}_DEPS)
    if(DEFINED LAYER_${dependency}_INDEX
        AND NOT LAYER_${dependency}_INDEX LESS LAYER_${target}_INDEX)
      list(APPEND faults "library ${target} depends on ${dependency}, which is not below it in \
the layer order (cmake/Layers.cmake)")
    endif()
  endforeach()
endforeach()

foreach(pair IN LISTS LAYER_FORBIDDEN)
  separate_arguments(pair UNIX_COMMAND "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  set(reached "")
  set(pending ${LAYER_${from}_DEPS})
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${next})
    list(APPEND pending ${LAYER_${next}_DEPS})
  endwhile()
  if(to IN_LIST reached)
    list(APPEND faults "library ${from} depends on ${to}, which it must never reach (cmake/Layers.cmake)")
  endif()
endforeach()

# The includes of every source file.
file(GLOB_RECURSE sources RELATIVE ${LAYER_SOURCE_DIR}
  ${LAYER_SOURCE_DIR}/src/*.cpp ${LAYER_SOURCE_DIR}/src/*.h
  ${LAYER_SOURCE_DIR}/tests/*.cpp ${LAYER_SOURCE_DIR}/tests/*.h
  ${LAYER_SOURCE_DIR}/bench/*.cpp ${LAYER_SOURCE_DIR}/bench/*.h
  ${LAYER_SOURCE_DIR}/tools/devserver/*.cpp ${LAYER_SOURCE_DIR}/tools/devserver/*.h)
if(EXTRA_FILE)
  list(APPEND sources ${EXTRA_FILE})
endif()

foreach(source IN LISTS sources)
  if(source STREQUAL EXTRA_FILE)
    set(target ${EXTRA_TARGET})
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${LAYER_SOURCE_DIR} ${folder})
  else()
    layer_owner(${source} target)
    test_folder_of(${source} test_folder)
    if(test_folder AND NOT LAYER_${target}_ROOT STREQUAL test_folder)
      continue()  # a test folder that this build filtered out: its program is not defined here
    endif()
    set(path ${LAYER_SOURCE_DIR}/${source})
    get_filename_component(folder ${source} DIRECTORY)
  endif()
  if(NOT target)
    continue()  # a folder that no target builds yet
  endif()
  file(STRINGS ${path} packages REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS packages)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    foreach(package IN LISTS LAYER_PACKAGES)
      separate_arguments(package UNIX_COMMAND "${package}")
      list(GET package 0 name)
      list(GET package 1 package_target)
      string(FIND "${header}" "${name}" at)
      if((header STREQUAL name OR (name MATCHES "/$" AND at EQUAL 0))
          AND NOT package_target IN_LIST LAYER_${target}_DEPS)
        list(APPEND faults "${source} includes <${header}> of ${package_target}, which ${target} \
does not name in DEPS")
      endif()
    endforeach()
  endforeach()
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    layer_resolve("${folder}" "${header}" found)
    if(NOT found)
      list(APPEND faults "${source} includes \"${header}\", which no folder of the project holds")
      continue()
    endif()
    if(found STREQUAL ".")
      continue()
    endif()
    layer_owner(${found} owner)
    if(owner STREQUAL target OR owner IN_LIST LAYER_${target}_DEPS)
      continue()
    endif()
    if(NOT owner)
      list(APPEND faults "${source} includes \"${header}\", which no library builds")
    else()
      list(APPEND faults "${source} includes \"${header}\" of ${owner}, which ${target} does not \
name in DEPS")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
