#!/usr/bin/env bash
# Builds the desktop program and starts it in its start-up folder: the folder
# given as the first argument, or run/ in the repository. A folder without
# tolvin.ini first gets one for the embedded SQLite database and a small
# sample database beside it.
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

mkdir -p "$startdir"
if [ ! -f "$startdir/tolvin.ini" ]; then
  rm -f "$startdir/sample.db" "$startdir/sample.db-wal" "$startdir/sample.db-shm"
  sqlite3 "$startdir/sample.db" < "$root/scripts/sample.sql"
  printf '[database]\nDBMS=SQLite\nDatabase=sample.db\n' > "$startdir/tolvin.ini"
  echo "Created $startdir/tolvin.ini and the sample database $startdir/sample.db"
fi

cd "$startdir"
exec "$root/build/frontend/selvarn"
