#!/usr/bin/env bash
# The whole test run: installs what is missing, then builds and runs every test under
# AddressSanitizer + UndefinedBehaviorSanitizer (Debug), and the tests of the threaded code (the
# network engine, the engine stand-in with its HTTP client) again under ThreadSanitizer, then a
# short libFuzzer run of the message and the table-file readers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCHMARKS=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER='^(net/|engine$)'
cmake --build build/tsan -j "$jobs"
if [ -n "$(ls build/tsan/tests/net build/tsan/tests/engine 2>/dev/null)" ]; then
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs"
fi

# libFuzzer (clang only): 30 s per target, starting from the committed seeds. New inputs go to
# a scratch folder so that the seed corpus stays as committed.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANITIZE=address -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER='^(net/core|data)$'
cmake --build build/fuzz -j "$jobs" --target fuzz_extract fuzz_text fuzz_map fuzz_tables
for target in extract text map; do
  scratch=$(mktemp -d)
  build/fuzz/tests/net/core/fuzz_$target -max_total_time=30 -max_len=4096 \
    -artifact_prefix=build/fuzz/ "$scratch" "tests/net/core/fuzz/corpus/$target"
  rm -rf "$scratch"
done
# The table and string file readers: 20 s, with room for the largest table file.
scratch=$(mktemp -d)
build/fuzz/tests/data/fuzz_tables -max_total_time=20 -max_len=32768 -artifact_prefix=build/fuzz/ \
  "$scratch" tests/data/fuzz/corpus/tables
rm -rf "$scratch"
