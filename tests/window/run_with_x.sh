#!/bin/sh
# Runs a test binary under its own virtual X server (software GL). Without Xvfb on this machine
# the tests cannot run at all: say so and exit 77, which CTest reports as skipped.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "window tests skipped: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$@"
