#!/usr/bin/env bash
# Installs what the build needs and is missing. Safe to run again.
set -euo pipefail

DEBIAN_PACKAGES=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-translations-l10n
  nlohmann-json3-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-dejavu-core fonts-symbola
  xvfb xauth
  clang-format clang-tidy
  python3-jsonschema
)
# llvm brings clang-format and clang-tidy, of a newer release than the
# checks' reference (scripts/common.sh): on macOS they warn instead of failing.
BREW_PACKAGES=(cmake ninja pkg-config qt nlohmann-json utf8proc googletest google-benchmark llvm)

case "$(uname -s)" in
  Linux)
    if ! command -v dpkg >/dev/null; then
      echo "This script knows Debian (apt) and macOS (Homebrew); install by hand: ${DEBIAN_PACKAGES[*]}" >&2
      exit 1
    fi
    missing=()
    for p in "${DEBIAN_PACKAGES[@]}"; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
      echo "Installing: ${missing[*]}"
      SUDO=""
      [ "$(id -u)" -ne 0 ] && SUDO="sudo"
      $SUDO apt-get update -qq
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    ;;
  Darwin)
    if ! command -v brew >/dev/null; then
      echo "Homebrew is needed: see https://brew.sh" >&2
      exit 1
    fi
    for p in "${BREW_PACKAGES[@]}"; do
      brew list --versions "$p" >/dev/null 2>&1 || brew install "$p"
    done
    ;;
  *)
    echo "Unsupported system: $(uname -s)" >&2
    exit 1
    ;;
esac
