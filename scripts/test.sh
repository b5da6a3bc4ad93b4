#!/usr/bin/env bash
# Sets up what is missing, then runs every check that CI runs:
# - the format check (clang-format, scripts/check_format.sh);
# - the build of everything with warnings as errors (preset ci) and every
#   test;
# - clang-tidy over the files changed since the last
#   commit's parent (scripts/check_tidy.sh);
# - the Qt-free core and its tests built again and run under AddressSanitizer
#   and UndefinedBehaviorSanitizer (preset sanitize).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/setup.sh"
cmake_env
cd "$ROOT"
"$ROOT/scripts/check_format.sh"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(njobs)"
ctest --preset ci -j "$(njobs)"
"$ROOT/scripts/check_tidy.sh" build/ci
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(njobs)"
ctest --preset sanitize -j "$(njobs)"
