#!/usr/bin/env bash
# The installed game stands on its own: installed into a prefix and then moved elsewhere as a
# whole, it still finds its assets and fonts next to itself (not in the source tree it was
# built from), plays headless, and its desktop entry and AppStream file validate.
#
#   installed_tree.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/hoopfall-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/first/usr" >/dev/null
mv "$scratch/first" "$scratch/moved"
root="$scratch/moved/usr"
fail=0
need() {  # description, command...
  local what=$1
  shift
  if ! "$@"; then
    echo "installed tree: $what" >&2
    fail=1
  fi
}

for f in bin/hoopfall share/hoopfall/assets/scene.json share/hoopfall/fonts/DejaVuSans.ttf \
    share/applications/io.hoopfall.game.desktop share/metainfo/io.hoopfall.game.metainfo.xml \
    share/man/man6/hoopfall.6.gz share/icons/hicolor/48x48/apps/io.hoopfall.game.png \
    share/icons/hicolor/256x256/apps/io.hoopfall.game.png; do
  need "$f is missing" test -s "$root/$f"
done

# Headless for a few hundred frames, from a folder that is neither the build nor the source.
cd "$scratch"
HOME="$scratch" "$root/bin/hoopfall" --headless --frames 300 -v --data-dir "$scratch/data" \
  --dump-state state.json 2>log.txt || { cat log.txt >&2; fail=1; }
need "the moved tree's assets were not the ones used: $(grep 'assets:' log.txt)" \
  grep -qF "assets: $root/share/hoopfall/assets" log.txt
need "no state after 300 frames" grep -q '"frame": 300' state.json

# In a window, the text comes from the fonts shipped with it. (A game that opened a window
# leaves a few allocations of SDL's drivers behind at exit: no leak check there.)
HOME="$scratch" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOOPFALL_FONT_DIR= \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$root/bin/hoopfall" --frames 3 -v --data-dir "$scratch/data" 2>log.txt || { cat log.txt >&2; fail=1; }
need "the shipped fonts were not used: $(grep 'text:' log.txt)" \
  grep -qF "text: fonts from $root/share/hoopfall/fonts" log.txt

need "desktop entry does not validate" \
  desktop-file-validate "$root/share/applications/io.hoopfall.game.desktop"
need "AppStream file does not validate" \
  appstreamcli validate --no-net --pedantic "$root/share/metainfo/io.hoopfall.game.metainfo.xml" \
  >/dev/null
need "the man page does not list --headless" \
  bash -c "zcat '$root/share/man/man6/hoopfall.6.gz' | grep -q 'headless'"
need "the icons are not the size their folder says" \
  bash -c "file '$root/share/icons/hicolor/48x48/apps/io.hoopfall.game.png' | grep -q '48 x 48'"
exit $fail
