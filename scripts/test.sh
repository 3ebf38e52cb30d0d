#!/usr/bin/env bash
# The whole test run: installs what is missing, then
# 1. builds everything under AddressSanitizer + UndefinedBehaviorSanitizer (Debug, gcc), the
#    layer check included, and runs every test but the long run;
# 2. the long run of the headless client (twenty rounds in one process, its figures bounded)
#    in Release, where its memory figures mean what they say;
# 3. the tests of the threaded code (the platform log, the engine stand-in with its HTTP client
#    and main-thread queue, the network engine, the mock game servers, the shell platform's Java
#    exports) again under ThreadSanitizer;
# 4. the battle calculator and its tests with clang in Release, so that the golden battle
#    hashes hold on a second compiler, and every benchmark program built (not run) there, so
#    that none falls behind the interfaces it measures;
# 5. the JNI adapter to the app's Java part in a JVM its test creates, in a plain Debug build
#    (a JVM does not run under the sanitizers as set up);
# 6. every libFuzzer target that the fuzz build defines (clang), each for a short run from its
#    seed corpus tests/<dir>/fuzz/corpus/<lowercase name>.
# The screen gets one line per build, per test program and per fuzz target; the full output of
# each step is in the log file it names under build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=15

# Runs a command with its output in a log file; on failure shows the log's end and stops.
logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED: $* (full output in $log)"
    tail -n 80 "$log"
    exit 1
  fi
}

# configure <build dir> <cmake options>
configure() {
  local dir=$1
  shift
  logged "$dir/configure.log" cmake -S . -B "$dir" -G Ninja "$@"
}

# build <build dir> [targets]: every warning is shown.
build() {
  local dir=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  logged "$dir/build.log" cmake --build "$dir" -j "$jobs" "${targets[@]}"
  local warnings
  warnings=$(grep -c 'warning:' "$dir/build.log" || true)
  echo "$dir: built ${*:-everything}, $warnings warnings"
  grep 'warning:' "$dir/build.log" || true
}

# run_tests <build dir> [ctest options]: one line per test program (its label); on failure the
# failed tests run again with their output shown.
run_tests() {
  local dir=$1
  shift
  local log=$dir/ctest.log
  if ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@" >"$log" 2>&1; then
    sed -n '/^Label Time Summary:/,/^$/p' "$log" | sed '1d;/^$/d' | sed "s#^#$dir: #"
    grep -E 'tests passed|No tests were found' "$log" | sed "s#^#$dir: #"
    return
  fi
  echo "$dir: tests FAILED (full output in $log)"
  sed -n '/The following tests FAILED/,$p' "$log"
  ctest --test-dir "$dir" --rerun-failed --output-on-failure || true
  exit 1
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer, every test"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER=
build build/asan
run_tests build/asan -LE soak

echo "== gcc Release, the long run of the headless client"
configure build/soak -DCMAKE_BUILD_TYPE=Release -DSANITIZE= -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER='^headless$'
build build/soak test_headless_soak
run_tests build/soak -L soak

echo "== ThreadSanitizer, the threaded code"
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER='^(system|engine|net/.*|devserver|platform|session)$'
build build/tsan
run_tests build/tsan

echo "== clang Release, the battle calculator and every benchmark built"
CC=clang CXX=clang++ configure build/clang-release -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_BENCHMARKS=ON -DTEST_FOLDER_FILTER='^battle$'
build build/clang-release test_battle benchmarks
run_tests build/clang-release -L '^battle$'

echo "== JNI adapter in a JVM, unsanitized"
configure build/jni -DCMAKE_BUILD_TYPE=Debug -DSANITIZE= -DBUILD_BENCHMARKS=OFF \
  -DTEST_FOLDER_FILTER='^platform/jni$'
build build/jni test_platform_jni
run_tests build/jni -L '^platform/jni$'

echo "== libFuzzer, ${fuzz_seconds} s per target"
# New inputs go to a scratch folder so that the seed corpus stays as committed; each target
# may grow inputs to twice its largest seed (at least 4096 bytes).
fuzz=build/fuzz
CC=clang CXX=clang++ configure $fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=address \
  -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF -DTEST_FOLDER_FILTER=
build $fuzz fuzzers
mkdir -p $fuzz/logs $fuzz/artifacts
names=()
pids=()
while read -r program corpus; do
  name=$(basename "$program")
  seeds=()
  max_len=4096
  if [ -d "$corpus" ]; then
    seeds=("$corpus")
    largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
    [ -z "$largest" ] || [ $((largest * 2)) -le $max_len ] || max_len=$((largest * 2))
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  scratch=$(mktemp -d)
  (
    set +e
    "$program" -max_total_time=$fuzz_seconds -max_len=$max_len -print_final_stats=1 \
      -artifact_prefix="$fuzz/artifacts/$name-" "$scratch" "${seeds[@]}"
    status=$?
    rm -rf "$scratch"
    exit $status
  ) >"$fuzz/logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done <$fuzz/fuzzers.txt
failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$fuzz/logs/$name.log
  if wait "${pids[$i]}"; then
    runs=$(grep -oE '^Done [0-9]+ runs in [0-9]+ second' "$log" | grep -oE '[0-9]+ runs' || true)
    corpus=$(grep -oE 'DONE .*corp: [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    echo "$name: ${runs:-? runs}, ${corpus:-?} inputs in its corpus, no fault (log $log)"
  else
    echo "$name: FAILED (log $log, the input in $fuzz/artifacts/)"
    tail -n 40 "$log"
    failed=1
  fi
done
[ ${#names[@]} -gt 0 ] || echo "no fuzz targets"
exit $failed
