# The layer check's own test, run as a script by CTest:
#   cmake -DLAYERS_DATA=<file> -DSCRATCH=<folder> -P CheckLayersTest.cmake
# A file outside src/ that CTest attributes to net_core: with an include of a library below
# net_core the check passes; with an include of the battle calculator, or of a package that
# the target does not link, it fails and names the include. A DEPS entry that reaches up the layer order fails, as does one that the forbidden
# pairs exclude.
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# Runs the check with the extra arguments; fails the test unless it passes (expected empty) or
# fails with the expected text in its output.
function(expect_check expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS_DATA=${LAYERS_DATA} ${ARGN} -P ${check}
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

file(MAKE_DIRECTORY ${SCRATCH})
set(source ${SCRATCH}/LayerProbe.cpp)

file(WRITE ${source} "#include \"net/runtime/Clock.h\"\n#include <vector>\n")
expect_check("" -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

file(WRITE ${source} "#include \"net/runtime/Clock.h\"\n  #  include \"battle/BattleCalculator.h\"\n")
expect_check("LayerProbe.cpp includes \"battle/BattleCalculator.h\" of battle, which net_core does not name in DEPS"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

file(WRITE ${source} "#include <curl/curl.h>\n")
expect_check("LayerProbe.cpp includes <curl/curl.h> of CURL::libcurl, which system does not name in DEPS"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=system)

file(WRITE ${source} "#include \"net/core/NoSuchHeader.h\"\n")
expect_check("includes \"net/core/NoSuchHeader.h\", which no folder of the project holds"
  -DEXTRA_FILE=${source} -DEXTRA_TARGET=net_core)

expect_check("library net_core depends on game_data, which is not below it in the layer order"
  "-DEXTRA_DEPENDENCY=net_core game_data")
expect_check("library battle depends on engine, which it must never reach"
  "-DEXTRA_DEPENDENCY=game_data engine")
file(REMOVE_RECURSE ${SCRATCH})
