#!/usr/bin/env bash
# Sets up what is missing, builds the app and opens it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/setup.sh"
cmake_env
cd "$ROOT"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(njobs)"

if [ "$(uname -s)" = Darwin ]; then
  APP="$ROOT/build/release/src/app/norel-configurator.app/Contents/MacOS/norel-configurator"
else
  APP="$ROOT/build/release/src/app/norel-configurator"
fi
if [ ! -x "$APP" ]; then
  echo "Built the libraries; the app itself is not part of this build yet."
  exit 0
fi
if [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built $APP, but there is no display to open it on."
  echo "Start it under a virtual display with:  xvfb-run -a -s '-screen 0 1280x900x24' $APP"
  exit 0
fi
exec "$APP"
