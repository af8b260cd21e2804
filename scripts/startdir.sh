#!/usr/bin/env bash
# Prepares a start-up folder: when its tolvin.ini names no database, points the
# [database] section at the embedded SQLite file sample.db and creates that
# sample database from scripts/sample.sql. Every other line of tolvin.ini stays
# as it is, and an existing database file is never overwritten.
#   bash scripts/startdir.sh FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: startdir.sh FOLDER}
ini=$dir/tolvin.ini
mkdir -p "$dir"
[ -f "$ini" ] || : > "$ini"

# What the program reads: the first [database] section, the first DBMS and
# Database keys in it; names without regard to case, blanks around them ignored.
# Prints four lines: the line number of the section header and of the Database
# key (0 when missing), the DBMS and the Database.
state=$(LC_ALL=C awk '
  function strip(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
  { sub(/\r$/, "") ; t = strip($0) }
  t == "" || t ~ /^;/ { next }
  t ~ /^\[/ {
    if (sec) exit
    name = substr(t, 2); sub(/\].*/, "", name)
    if (tolower(strip(name)) == "database") sec = NR
    next
  }
  sec && index(t, "=") > 1 {
    key = tolower(strip(substr(t, 1, index(t, "=") - 1)))
    value = strip(substr(t, index(t, "=") + 1))
    if (key == "dbms" && !dbms_seen) { dbms = value; dbms_seen = 1 }
    if (key == "database" && !dbline) { db = value; dbline = NR }
  }
  END { printf "%d\n%d\n%s\n%s\n", sec, dbline, (dbms == "" ? "SQLite" : dbms), db }
' "$ini")
mapfile -t found <<< "$state"
section=${found[0]} dbline=${found[1]} dbms=${found[2]} database=${found[3]:-}

if [ -n "${database:-}" ]; then
  exit 0
fi
if [ "$section" -ne 0 ] && [ "${dbms,,}" != "sqlite" ]; then
  # Another kind of database is configured; its settings are the user's.
  exit 0
fi

# New lines end as the file's lines do.
eol=$'\n'
if LC_ALL=C grep -q $'\r$' "$ini"; then eol=$'\r\n'; fi
tmp=$(mktemp "$dir/.tolvin.ini.XXXXXX")
if [ "$section" -eq 0 ]; then
  cat "$ini" > "$tmp"
  # A last line without its line end gets one before the new section.
  if [ -s "$ini" ] && [ "$(tail -c 1 "$ini" | od -An -c | tr -d ' ')" != '\n' ]; then printf '%s' "$eol" >> "$tmp"; fi
  printf '[database]%sDBMS=SQLite%sDatabase=sample.db%s' "$eol" "$eol" "$eol" >> "$tmp"
else
  # The section is there without a database: name the sample in place of an
  # empty Database line, or right under the section header.
  LC_ALL=C awk -v sec="$section" -v dbline="$dbline" -v eol="$eol" '
    BEGIN { ORS = "" }
    NR == dbline { cr = sub(/\r$/, ""); sub(/=.*/, "=sample.db"); print $0 (cr ? "\r" : "") "\n"; next }
    { print $0 "\n" }
    NR == sec && dbline == 0 { print "Database=sample.db" eol }
  ' "$ini" > "$tmp"
  # awk ends every line; keep a missing line end missing.
  if [ -s "$ini" ] && [ "$(tail -c 1 "$ini" | od -An -c | tr -d ' ')" != '\n' ]; then truncate -s -1 "$tmp"; fi
fi
chmod --reference="$ini" "$tmp" 2>/dev/null || true
mv "$tmp" "$ini"
echo "Named the sample database sample.db in $ini"

db=$dir/sample.db
if [ -e "$db" ]; then
  echo "Kept the existing $db"
else
  # Built aside and moved in whole, so a failed build leaves no half database.
  part=$(mktemp "$dir/.sample.db.XXXXXX")
  rm -f "$part"
  sqlite3 "$part" < "$root/scripts/sample.sql"
  mv -n "$part" "$db"
  echo "Created the sample database $db"
fi
