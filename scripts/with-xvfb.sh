#!/bin/sh
# Runs a command (the window tests, the render benchmark) under its own virtual X server with
# software GL. Xvfb picks a free display itself (-displayfd), so parallel runs on one machine
# never share or fight over a server. Without Xvfb the command cannot run at all: say so and
# exit 77, which CTest reports as skipped.
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/routefire-x-XXXXXX") || exit 1
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!
read -r number <"$dir/display"
if [ -z "$number" ]; then
  echo "Xvfb did not start:"
  cat "$dir/server.log"
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
