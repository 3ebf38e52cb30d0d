#!/usr/bin/env bash
# Builds the benchmarks optimised (and only what they link) and runs each of them; arguments go
# to every benchmark program (--benchmark_filter=..., for instance).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON
cmake --build build/release -j "$(nproc)" --target benchmarks
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
