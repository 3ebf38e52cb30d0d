# The layer order of the libraries, lowest first: a library may depend only on libraries before
# it, and a source file may include only headers of its own library and of the libraries its
# target names in DEPS. Each folder below src/ is one library (a sub-folder belongs to its
# parent's library unless it is listed here itself); folders not written yet are skipped. After
# the last of these come tools/devserver (library `devserver`) and tests/support
# (`test_support`), which may link everything; tests and benchmarks may link anything.
# cmake/CheckLayers.cmake (the `check_layers` target, which every project target waits for)
# enforces both rules, and those below.
set(PROJECT_SOURCE_FOLDERS
  system
  engine
  net/runtime
  net/core
  net/transport
  net/client
  data
  battle
  state
  protocol
  ui
  ui/rows
  platform
  platform/jni
  session
  battlescene/view
  battlescene/scene
  battlescene/cutscene
  update
  tutorial
  app
  panels/kit
  panels/basecamp
  panels/battle
  panels/shop
  client)

# Test folders of their own beside those of the libraries below src/: the development servers,
# the headless program and the hole punch through real NATs.
set(PROJECT_TEST_ONLY_FOLDERS devserver headless net/nat)

# The headers of the packages the project links, "<header or folder/> <target>": a source file
# that includes one must name the package's target in DEPS as well (test programs link
# GoogleTest, benchmarks Google Benchmark without naming it).
set(PROJECT_PACKAGE_HEADERS
  "zlib.h ZLIB::ZLIB"
  "tinyxml2.h tinyxml2::tinyxml2"
  "curl/ CURL::libcurl"
  "tomcrypt.h PkgConfig::TOMCRYPT"
  "tommath.h PkgConfig::TOMMATH"
  "openssl/ OpenSSL::Crypto"
  "jni.h JNI::JNI"
  "gtest/ GTest::gtest"
  "gmock/ GTest::gmock"
  "benchmark/ benchmark::benchmark")

# Pairs "<library> <library>": the first must not depend on the second, not even through other
# libraries. The battle calculator runs on the server too, without the scene graph.
set(PROJECT_FORBIDDEN_DEPENDENCIES
  "battle engine")
