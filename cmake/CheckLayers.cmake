# The layer check, run as a script: cmake -DLAYERS_DATA=<file> -P CheckLayers.cmake
#
# LAYERS_DATA is written by project_layers_write() at configure time from the project_library,
# project_test and project_benchmark calls (and the other recorded targets). It fails, naming
# every fault, when
# - a library names in DEPS a library that does not come before it in the layer order
#   (cmake/Layers.cmake), or reaches a library it must never depend on, even through others;
# - a file of a recorded target below LAYER_SCAN (.h, .cpp, .inc, and the include lines of an
#   interface description, .idl) includes a project header that lies in another target than
#   its own, unless its target names that target in DEPS; or a header that no folder of the
#   project holds; or includes (<...>) a header of a package (PROJECT_PACKAGE_HEADERS) whose
#   target its target does not name in DEPS;
# - it includes a project header in angle brackets or by a relative path (./, ../, /): either
#   would reach past the rule above, so both are refused, and the header found is still checked;
#   so is an include through a macro, which the check cannot follow;
# - a file outside the network engine (LAYER_ENGINE_ROOT), and outside the folders allowed its
#   internals (LAYER_INTERNAL_USERS), includes a header of the engine that is not public.
# An include is looked up as the compiler does: a quoted one beside the including file, then in
# the include roots (LAYER_INCLUDE_ROOTS), a bracketed one in the roots only; a header generated
# from an interface file (<Name>.idl) lies where the interface file lies. A header belongs to the
# target of the longest root that holds it; one in the public folder (LAYER_PUBLIC_FOLDER) to
# the library that LAYER_PUBLIC names for it.
#
# For the check's own test: EXTRA_FILE (a file anywhere) is checked, alone, as a source of
# EXTRA_TARGET, and EXTRA_DEPENDENCY ("<library> <library>") is added to the first library's DEPS
# (and no file is read).
cmake_minimum_required(VERSION 3.25)
include(${LAYERS_DATA})

# The target that owns file (relative to the source tree): the library named for a public
# header, else the target whose root is the longest one that holds the file. Remembered, as
# most headers are included many times.
function(layer_owner file out)
  get_property(known GLOBAL PROPERTY LAYER_OWNER_${file} SET)
  if(NOT known)
    layer_find_owner(${file} owner)
    set_property(GLOBAL PROPERTY LAYER_OWNER_${file} "${owner}")
  endif()
  get_property(owner GLOBAL PROPERTY LAYER_OWNER_${file})
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

function(layer_find_owner file out)
  string(LENGTH "${LAYER_PUBLIC_FOLDER}/" public_length)
  string(FIND "${file}" "${LAYER_PUBLIC_FOLDER}/" at)
  if(LAYER_PUBLIC_FOLDER AND at EQUAL 0)
    string(SUBSTRING "${file}" ${public_length} -1 header)
    foreach(entry IN LISTS LAYER_PUBLIC)
      separate_arguments(entry UNIX_COMMAND "${entry}")
      list(GET entry 0 name)
      list(GET entry 1 library)
      if(header STREQUAL name)
        set(${out} ${library} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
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

# Whether file lies below one of the folders (relative to the source tree).
function(layer_below file folders out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(folder IN LISTS folders)
    string(FIND "${file}/" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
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

# The file (relative to the source tree, normalized) that an include names, looked up beside
# the including file (in folder, for quoted includes; "" for bracketed ones) and then in the
# include roots; "" when none holds it.
function(layer_resolve folder header out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "\\.h$" ".idl" interface "${header}")
  set(bases ${LAYER_INCLUDE_ROOTS})
  if(NOT folder STREQUAL "")
    list(PREPEND bases "${folder}")
  endif()
  foreach(base IN LISTS bases)
    foreach(candidate IN ITEMS "${header}" "${interface}")
      if(EXISTS "${LAYER_SOURCE_DIR}/${base}/${candidate}"
          AND NOT IS_DIRECTORY "${LAYER_SOURCE_DIR}/${base}/${candidate}")
        cmake_path(SET path NORMALIZE "${base}/${candidate}")
        set(${out} "${path}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  # What the interface compiler writes from a reply route table belongs to the folder it is
  # written into (project_reply_routes).
  get_filename_component(name "${header}" NAME)
  get_filename_component(dir "${header}" DIRECTORY)
  if(name MATCHES "^(SceneSinks\\.h|RoutedReplies\\.h|BaseCampReplies\\.h|RecordingSinks\\.h)$"
      AND IS_DIRECTORY "${LAYER_SOURCE_DIR}/src/${dir}")
    cmake_path(SET path NORMALIZE "src/${header}")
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

# Checks that the file found for an include of source (of target) is one its target may reach;
# appends to faults in the caller's scope.
macro(layer_check_found spelled)
  layer_owner(${found} owner)
  layer_below(${found} "${LAYER_ENGINE_ROOT}" found_in_engine)
  layer_below(${found} "${LAYER_PUBLIC_FOLDER}" found_public)
  get_filename_component(found_folder ${found} DIRECTORY)
  if(found_folder STREQUAL folder AND NOT found_public)
    set(owner ${target})  # beside its includer: the includer's own (a benchmark's header)
  endif()
  layer_below(${LAYER_${target}_ROOT} "${LAYER_ENGINE_ROOT};${LAYER_INTERNAL_USERS}"
    may_reach_internals)
  if(found_in_engine AND NOT found_public AND NOT may_reach_internals)
    list(APPEND faults "${source} includes ${spelled} of ${owner}, an internal header of the \
network engine: outside it only the public headers (${LAYER_PUBLIC_FOLDER}/) may be included")
  endif()
  if(NOT owner)
    if(found_public)
      list(APPEND faults "${source} includes ${spelled}, which lies in the public folder but no \
library claims (PROJECT_PUBLIC_HEADERS)")
    else()
      list(APPEND faults "${source} includes ${spelled}, which no library builds")
    endif()
  elseif(NOT owner STREQUAL target AND NOT owner IN_LIST LAYER_${target}_DEPS)
    list(APPEND faults "${source} includes ${spelled} of ${owner}, which ${target} does not \
name in DEPS")
  endif()
endmacro()

# The files to read.
set(patterns "")
foreach(folder IN LISTS LAYER_SCAN)
  foreach(extension IN LISTS LAYER_EXTENSIONS)
    list(APPEND patterns ${LAYER_SOURCE_DIR}/${folder}/*.${extension})
  endforeach()
endforeach()
if(EXTRA_FILE)
  set(sources ${EXTRA_FILE})
elseif(EXTRA_DEPENDENCY)
  set(sources "")
else()
  file(GLOB_RECURSE sources RELATIVE ${LAYER_SOURCE_DIR} ${patterns})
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
  if(source MATCHES "\\.idl$")
    # An interface description's include lines become the generated header's.
    file(STRINGS ${path} lines REGEX "^[ \t]*include[ \t]*\"")
    list(TRANSFORM lines REPLACE "^[ \t]*include" "#include")
    set(brackets "")
  else()
    file(STRINGS ${path} brackets REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    file(STRINGS ${path} others REGEX "^[ \t]*#[ \t]*include[ \t]*[^ \t\"<]")
    foreach(line IN LISTS others)
      string(STRIP "${line}" line)
      list(APPEND faults "${source} has '${line}', an include the check cannot follow: name the \
header in quotes or angle brackets")
    endforeach()
  endif()
  foreach(line IN LISTS brackets)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    layer_resolve("" "${header}" found)
    if(found)
      list(APPEND faults "${source} includes <${header}>, a header of the project, in angle \
brackets: include it as \"${header}\"")
      layer_check_found("<${header}>")
      continue()
    endif()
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
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "^\\.|^/|/\\.\\.?/")
      list(APPEND faults "${source} includes \"${header}\" by a relative path: include a \
project header as \"<folder>/<File>.h\" or beside its includer")
    endif()
    layer_resolve("${folder}" "${header}" found)
    if(NOT found)
      list(APPEND faults "${source} includes \"${header}\", which no folder of the project holds")
      continue()
    endif()
    layer_check_found("\"${header}\"")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
