#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the main job: the demo console script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/src/app/routefire exec content/scripts/demo.rfc "$@"
