#!/usr/bin/env bash
# Builds the desktop program and starts it in its start-up folder: the folder
# given as the first argument, or run/ in the repository. A folder whose
# tolvin.ini names no database first gets the small sample database (startdir.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
startdir=${1:-$root/run}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "selvarn is a desktop program and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a graphical session." >&2
  exit 1
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)" --target selvarn

bash "$root/scripts/startdir.sh" "$startdir"

# Qt wants a private runtime folder; sessions without one get a fresh one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cd "$startdir"
"$root/build/frontend/selvarn"
