#!/usr/bin/env bash
# Fails if a floor of the source tree includes a floor above it:
#   src/engine     includes nothing of platform, game, app or bench
#   src/platform   includes nothing of game, app or bench
#   src/game       includes nothing of app or bench, and no SDL, Box2D or SQLite header
#   src/game/state is the game's ground floor: it includes no other folder of src/game
# Every offending line is printed as file:line: text.
#   bash scripts/check-layers.sh [SOURCE_ROOT]    (default: this checkout's src/)
set -uo pipefail
root="${1:-$(dirname "$0")/../src}"
if [ ! -d "$root/engine" ] || [ ! -d "$root/game/state" ]; then
  echo "check-layers: $root is not a source tree (no engine/ or game/state/)" >&2
  exit 2
fi
status=0
# forbid FOLDER REGEX WHY [ALLOWED]: every #include line under FOLDER matching REGEX, and not
# matching ALLOWED, is a violation.
forbid() {
  local dir="$root/$1" found
  [ -d "$dir" ] || return 0
  found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$dir" |
    grep -vE "${4:-^$}" | sort -t: -k1,1 -k2,2n)
  if [ -n "$found" ]; then
    echo "check-layers: src/$1 $3:"
    echo "$found" | sed "s|^$root/|  src/|"
    status=1
  fi
}
forbid engine '"(platform|game|app|bench)/' "includes a floor above the engine"
forbid platform '"(game|app|bench)/' "includes a floor above the platform"
forbid game '"(app|bench)/' "includes a floor above the game"
forbid game '<(SDL2?/|SDL[_.]|box2d/|sqlite3)' "includes a library header that only the engine and platform may see"
forbid game/state '"game/' "reaches up into another folder of src/game" 'include[[:space:]]*"game/state/'
[ "$status" -eq 0 ] && echo "check-layers: every floor includes only what is below it"
exit "$status"
