# The layer order of the libraries, lowest first: a library may depend only on libraries before
# it, and a source file may include only headers of its own library and of the libraries its
# target names in DEPS. Each folder below src/ is one library (a sub-folder belongs to its
# parent's library unless it is listed here itself); folders not written yet are skipped. After
# the last of these come tools/devserver (library `devserver`) and tests/support
# (`test_support`), which may link everything; tests and benchmarks may link anything.
# cmake/CheckLayers.cmake (the `check_layers` target, which every project target waits for)
# enforces both rules, and those below, on every source file below src/, tests/, bench/ and
# tools/ (headers, sources, generated-code inputs: .h, .cpp, .inc, .idl). A project header is
# included as "<folder>/<File>.h" or beside its includer: never in angle brackets, never by a
# relative path (../); it counts as the library whose folder holds it, however it is reached.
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
  panels/options
  panels/army
  panels/battlesel
  panels/shop
  panels/clan
  panels/social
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

# The network engine's public face: the headers the game may include, in src/net/include/net/
# (included as "net/<File>.h"), each with the engine library that implements it. The engine is
# every library below src/net/; outside it, only its public headers may be included, except by
# the folders of PROJECT_ENGINE_INTERNAL_USERS (tests, benchmarks, the development servers),
# which drive its internals. A public header still counts as its own library's: a source file
# may include it only when its target names that library in DEPS.
set(PROJECT_ENGINE_FOLDER net)
set(PROJECT_PUBLIC_INCLUDE_FOLDER net/include)
set(PROJECT_PUBLIC_HEADERS
  "net/Guid.h net_runtime"
  "net/HostId.h net_runtime"
  "net/FastMap.h net_core"
  "net/Message.h net_core"
  "net/NamedAddrPort.h net_core"
  "net/RmiContext.h net_core"
  "net/RmiDescriptor.h net_core"
  "net/RmiProxy.h net_core"
  "net/RmiStub.h net_core"
  "net/NetClient.h net_client"
  "net/NetClientEvent.h net_client"
  "net/NetConnectionParam.h net_client")
set(PROJECT_ENGINE_INTERNAL_USERS tests bench tools/devserver)
