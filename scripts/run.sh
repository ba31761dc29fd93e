#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the game: in a window when a display is
# present (`routefire play`), otherwise one level played headless by the bot (`routefire sim`),
# which prints its summary. Extra arguments go to the command run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
routefire=build/default/src/app/routefire
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$routefire" play "$@"
fi
echo "run.sh: no display; the bot plays the first level headless" >&2
exec "$routefire" sim "$@"
