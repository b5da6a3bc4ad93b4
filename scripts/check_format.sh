#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted with the repository's
# .clang-format. Formatting differs between clang-format releases, so the
# check runs with the one Debian 12 ships (14); elsewhere it says so and passes.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
if ! command -v clang-format >/dev/null; then
  echo "Format check skipped: clang-format is not installed."
  exit 0
fi
major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$major" != "14" ]; then
  echo "Format check skipped: clang-format $major formats differently from the reference 14."
  exit 0
fi
files=$(git ls-files '*.h' '*.cpp')
if ! clang-format --dry-run --Werror $files; then
  echo "Some files are not formatted: run  clang-format -i \$(git ls-files '*.h' '*.cpp')" >&2
  exit 1
fi
echo "Format check passed."
