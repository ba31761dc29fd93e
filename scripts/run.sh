#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the game: in a window when a display is
# present (arguments go to `routefire play`), otherwise the headless console demo, saying so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/src/app/routefire play "$@"
fi
echo "run: no display (DISPLAY is not set); running the headless console demo instead" >&2
exec build/default/src/app/routefire exec content/scripts/demo.rfc
