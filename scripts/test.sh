#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/install-deps.sh
# CI sets ROUTEFIRE_WERROR=1: there a warning fails the build.
werror=OFF
if [[ "${ROUTEFIRE_WERROR:-0}" == 1 ]]; then werror=ON; fi
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j"$(nproc)"
