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
