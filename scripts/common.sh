# Shared by the README commands.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake_env() {
  if [ "$(uname -s)" = Darwin ]; then
    export CMAKE_PREFIX_PATH="$(brew --prefix qt):${CMAKE_PREFIX_PATH:-}"
  fi
}
njobs() {
  if command -v nproc >/dev/null; then nproc; else sysctl -n hw.ncpu; fi
}

# The clang tools' release that the checks are made with: the one Debian 12
# ships, which setup.sh installs. Another release formats and finds
# differently, so its verdict would not be CI's.
CLANG_REFERENCE=14

# Prints the path of the reference release of a clang tool (clang-format,
# clang-tidy). When there is none: on Linux, where setup.sh installs it, says
# why and returns 1 (the check fails); on macOS, where Homebrew has only a
# newer llvm, says loudly that the check is not run and returns 2.
clang_tool() {
  local name=$1 candidate found="" major
  local candidates=("$name-$CLANG_REFERENCE" "$name")
  if [ "$(uname -s)" = Darwin ] && command -v brew >/dev/null; then
    candidates+=("$(brew --prefix llvm 2>/dev/null)/bin/$name")
  fi
  for candidate in "${candidates[@]}"; do
    command -v "$candidate" >/dev/null || continue
    major=$("$candidate" --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)
    if [ "$major" = "$CLANG_REFERENCE" ]; then
      command -v "$candidate"
      return 0
    fi
    [ -n "$found" ] || found="$name $major"
  done
  local why="$name $CLANG_REFERENCE is not installed${found:+ (found $found)}"
  if [ "$(uname -s)" = Darwin ]; then
    {
      echo "********************************************************************"
      echo "WARNING: $name check NOT RUN: $why."
      echo "CI runs it on Linux; it will fail there if this change needs it."
      echo "********************************************************************"
    } >&2
    return 2
  fi
  echo "ERROR: $name check cannot run: $why. Run scripts/setup.sh." >&2
  return 1
}
