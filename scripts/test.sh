#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/setup.sh"
cmake_env
cd "$ROOT"
"$ROOT/scripts/check_format.sh"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(njobs)"
ctest --preset ci -j "$(njobs)"
