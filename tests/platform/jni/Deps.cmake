# What the JNI adapter's test program links; its placeholder (tests/platform/CMakeLists.txt)
# is checked against the same list.
set(platform_jni_test_deps
  platform_jni platform_harness platform game_data engine system test_support JNI::JNI JNI::JVM GTest::gtest)
