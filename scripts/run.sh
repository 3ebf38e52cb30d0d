#!/usr/bin/env bash
# Builds the headless client program (and only what it links) and runs it: with no arguments
# the whole client against development servers on 127.0.0.1, in fresh folders removed after
# the run. Arguments go to the program (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >/dev/null
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/run -j 4 --target headless >/dev/null
exec build/run/tools/headless/headless "$@"
