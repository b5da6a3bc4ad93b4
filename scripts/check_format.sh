#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted with the repository's
# .clang-format. Formatting differs between clang-format releases, so the
# check runs with the reference release (common.sh): it fails on Linux when
# that one is missing, and on macOS says loudly that it did not run.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
status=0
tool=$(clang_tool clang-format) || status=$?
case $status in
  0) ;;
  2) exit 0 ;;
  *) exit 1 ;;
esac
files=$(git ls-files '*.h' '*.cpp')
if ! "$tool" --dry-run --Werror $files; then
  echo "Some files are not formatted: run  clang-format -i \$(git ls-files '*.h' '*.cpp')" >&2
  exit 1
fi
echo "Format check passed."
