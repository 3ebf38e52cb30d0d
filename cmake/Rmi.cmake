# project_rmi(<target> <description files>): runs the interface compiler (tools/rmigen) on each
# interface description at build time and adds the generated proxy and stub to the target.
# A description at <top>/<dir>/<Name>.idl (top being src, tests or bench) becomes
# <build>/rmigen/<top>/<dir>/<Name>.h and .cpp, and <build>/rmigen/<top> joins the target's
# public include folders, so the header is included as "<dir>/<Name>.h" like the sources beside
# the description.
function(project_rmi target)
  # A description may import another of the same call: each is generated again when any changes.
  set(all_idls)
  foreach(idl IN LISTS ARGN)
    get_filename_component(idl_path ${idl} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND all_idls ${idl_path})
  endforeach()
  foreach(idl IN LISTS ARGN)
    get_filename_component(idl_path ${idl} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${idl_path})
    string(FIND ${relative} "/" slash)
    string(SUBSTRING ${relative} 0 ${slash} top)
    math(EXPR inner_start "${slash} + 1")
    string(SUBSTRING ${relative} ${inner_start} -1 inner)
    get_filename_component(dir "${inner}" DIRECTORY)
    get_filename_component(name ${idl_path} NAME_WE)
    set(root ${CMAKE_BINARY_DIR}/rmigen/${top})
    set(out ${root}/${dir})
    add_custom_command(
      OUTPUT ${out}/${name}.h ${out}/${name}.cpp
      COMMAND rmigen ${idl_path} ${out}
      DEPENDS rmigen ${all_idls}
      COMMENT "Generating the proxy and stub of ${relative}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out}/${name}.cpp ${out}/${name}.h)
    target_include_directories(${target} PUBLIC ${root})
  endforeach()
endfunction()

# project_reply_routes(<target> <routes> SINKS|RECORDERS|FAMILIES|OVERRIDES [<base header>]
# <descriptions>): runs the interface compiler on a reply route table (tools/rmigen/README.md)
# with the reply descriptions it routes, writing into <build>/rmigen/<top>/<folder> for the
# calling folder <top>/<folder>: SINKS SceneSinks.h (beside the protocol's stubs), RECORDERS
# RecordingSinks.h (for tests), FAMILIES BaseCampReplies.h (the base camp's family handlers),
# OVERRIDES RoutedReplies.h and .cpp, the class on the one <base header> declares. The build
# stops on any fault of the table.
function(project_reply_routes target routes mode)
  get_filename_component(routes_path ${routes} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(idls)
  foreach(idl IN LISTS ARGN)
    get_filename_component(idl_path ${idl} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR}/src/protocol)
    if(idl_path MATCHES "\\.idl$")
      list(APPEND idls ${idl_path})
    endif()
  endforeach()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(FIND ${relative} "/" slash)
  string(SUBSTRING ${relative} 0 ${slash} top)
  math(EXPR inner_start "${slash} + 1")
  string(SUBSTRING ${relative} ${inner_start} -1 inner)
  set(root ${CMAKE_BINARY_DIR}/rmigen/${top})
  set(out ${root}/${inner})
  if(mode STREQUAL "SINKS")
    set(outputs ${out}/SceneSinks.h)
    set(arguments sinks ${routes_path} ${out} ${idls})
  elseif(mode STREQUAL "RECORDERS")
    set(outputs ${out}/RecordingSinks.h)
    set(arguments recorders ${routes_path} ${out} ${idls})
  elseif(mode STREQUAL "FAMILIES")
    set(outputs ${out}/BaseCampReplies.h)
    set(arguments families ${routes_path} ${out} ${idls})
  else()
    list(GET ARGN 0 base_header)
    set(outputs ${out}/RoutedReplies.h ${out}/RoutedReplies.cpp)
    set(arguments overrides ${routes_path} ${out} ${base_header} ${idls})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND rmigen routes ${arguments}
    DEPENDS rmigen ${routes_path} ${idls} ${CMAKE_SOURCE_DIR}/src/protocol/GameRecords.idl
    COMMENT "Generating the reply routes of ${relative} from ${routes}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
