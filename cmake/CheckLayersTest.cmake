# The layer check's own test, run as a script by CTest:
#   cmake -DLAYERS_DATA=<file> -DFIXTURE=<folder> -DSCRATCH=<folder> -P CheckLayersTest.cmake
# On the project's own data: a file outside src/ that the test attributes to net_core passes
# with an include of a library below net_core and fails, naming the include, with an include of
# the battle calculator, of a package that the target does not link or of no header at all; one
# of the session passes with the engine's public headers and fails with an internal one; a
# DEPS entry that reaches up the layer order fails, as does one that the forbidden pairs exclude.
# On the fixture (FIXTURE: targets.cmake, a clean tree and holes/<hole>/, files that the test
# adds to a copy of the clean tree one hole at a time): the clean tree passes, and each hole
# fails with each of its faults named.
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# Runs the check on data with the extra arguments; fails the test unless it passes (expected
# empty) or fails with the expected text in its output.
function(expect_check data expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS_DATA=${data} ${ARGN} -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the check failed on ${ARGN}: ${output}")
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "the check did not fail with '${expected}' on ${ARGN}: ${output}")
    endif()
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(source ${SCRATCH}/LayerProbe.cpp)

file(WRITE ${source} "#include \"net/runtime/Clock.h\"\n#include <vector>\n")
expect_check(${LAYERS_DATA} "" -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

file(WRITE ${source} "#include \"net/runtime/Clock.h\"\n  #  include \"battle/BattleCalculator.h\"\n")
expect_check(${LAYERS_DATA} "LayerProbe.cpp includes \"battle/BattleCalculator.h\" of battle, which net_core does not name in DEPS"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

file(WRITE ${source} "#include <curl/curl.h>\n")
expect_check(${LAYERS_DATA} "LayerProbe.cpp includes <curl/curl.h> of CURL::libcurl, which system does not name in DEPS"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=system)

file(WRITE ${source} "#include \"net/core/NoSuchHeader.h\"\n")
expect_check(${LAYERS_DATA} "includes \"net/core/NoSuchHeader.h\", which no folder of the project holds"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

file(WRITE ${source} "#include \"net/Guid.h\"\n#include \"net/NetClient.h\"\n")
expect_check(${LAYERS_DATA} "" -DEXTRA_FILE=${source} -DEXTRA_TARGET=session)

file(WRITE ${source} "#include \"net/runtime/ByteArray.h\"\n")
expect_check(${LAYERS_DATA} "LayerProbe.cpp includes \"net/runtime/ByteArray.h\" of net_runtime, an internal header of the network engine"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=session)

expect_check(${LAYERS_DATA} "library net_core depends on game_data, which is not below it in the layer order"
  "-DEXTRA_DEPENDENCY=net_core game_data")
expect_check(${LAYERS_DATA} "library battle depends on engine, which it must never reach"
  "-DEXTRA_DEPENDENCY=game_data engine")

# "<hole>|<a fault the check must name>", one line per fault.
set(holes
  "angle|src/net/core/Angle.cpp includes <app/Scene.h>, a header of the project, in angle brackets"
  "angle|src/net/core/Angle.cpp includes <app/Scene.h> of app, which net_core does not name in DEPS"
  "relative|src/net/core/Relative.cpp includes \"../../app/Scene.h\" by a relative path"
  "relative|src/net/core/Relative.cpp includes \"../../app/Scene.h\" of app, which net_core does not name in DEPS"
  "headless|tools/headless/Stage.cpp includes \"net/core/Core.h\" of net_core, an internal header of the network engine"
  "rmigen|tools/rmigen/Parser.cpp includes \"app/Scene.h\" of app, which rmigen does not name in DEPS"
  "bench|bench/BenchTools.h includes \"rmigen/Writer.h\" of rmigen, which bench does not name in DEPS"
  "public|src/system/Uses.cpp includes \"net/Id.h\" of net_core, which system does not name in DEPS"
  "internal|src/app/Internal.cpp includes \"net/core/Core.h\" of net_core, an internal header of the network engine"
  "unclaimed|src/app/Stray.cpp includes \"net/Stray.h\", which lies in the public folder but no library claims"
  "idl|src/net/core/Hole.idl includes \"app/Scene.h\" of app, which net_core does not name in DEPS"
  "missing|src/app/Missing.cpp includes \"app/NoSuchHeader.h\", which no folder of the project holds"
  "macro|src/app/Macro.cpp has '#include SCENE_HEADER', an include the check cannot follow")

set(tree ${SCRATCH}/tree)
file(COPY ${FIXTURE}/clean/ DESTINATION ${tree})
expect_check(${FIXTURE}/targets.cmake "" -DFIXTURE_SOURCE=${tree})
foreach(entry IN LISTS holes)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} hole)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${entry}" ${start} -1 fault)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${FIXTURE}/clean/ ${FIXTURE}/holes/${hole}/ DESTINATION ${tree})
  expect_check(${FIXTURE}/targets.cmake "${fault}" -DFIXTURE_SOURCE=${tree})
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
