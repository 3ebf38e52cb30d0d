#!/usr/bin/env bash
# Builds the headless client program (and only what it links) and runs it: with no arguments
# the whole client against development servers on 127.0.0.1, in fresh folders removed after
# the run. Arguments go to the program; the build's output is in build/run/build.log.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
mkdir -p build/run
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! { cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=OFF \
         "${launcher[@]}" && cmake --build build/run -j 4 --target headless; } >build/run/build.log 2>&1; then
  tail -n 40 build/run/build.log
  exit 1
fi
exec build/run/tools/headless/headless "$@"
