#!/usr/bin/env bash
# Builds the game when needed and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Configure once; after that the build re-runs CMake by itself when a CMakeLists.txt changes.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
elif [[ ! -f build/build.ninja && ! -f build/Makefile ]]; then
  cmake -S . -B build >/dev/null # a configure cut short: finish it with the generator it chose
fi
cmake --build build --parallel --target varnok
exec build/app/varnok
