#!/usr/bin/env bash
# Every command the README shows is tried here, so none can go stale: the game's own commands
# run for real (headless or in a hidden window, in a scratch folder), the rest are checked for
# what they need (the script, preset, target, test filter or benchmark programs they name).
# A command of a kind this file does not know fails the test: teach it the new kind.
#
#   readme_commands.sh SOURCE_DIR BUILD_DIR GAME TEST_PROGRAM
set -uo pipefail

src=$1 build=$2 game=$3 tests=$4
readme="$src/README.md"
scratch=$(mktemp -d /tmp/hoopfall-readme-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

failures=0
checked=0
fail() {
  echo "README: $1" >&2
  failures=$((failures + 1))
}

# Commands from the README: lines of shell code blocks (```sh, or an untagged block that opens
# with a command), then inline code spans that start like a command (a bare path such as
# `build/web/` is not one).
extract() {
  awk '
    /^```/ {
      if (!inblock) { inblock = 1; tag = substr($0, 4); first = 1; shell = (tag ~ /^(sh|bash|shell)$/); next }
      inblock = 0; next
    }
    inblock {
      if (first && $0 != "") {
        first = 0
        if (tag == "" && $1 ~ /^(bash|cmake|ctest|for|sudo|su|apt|[A-Z_]+=.*|[^ ]*\/[^ ]*)$/) shell = 1
      }
      if (shell && $0 != "" && $0 !~ /^#/) print NR "\t" $0
      next
    }
    {
      line = $0
      while (match(line, /`[^`]+`/)) {
        span = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
        if (span ~ /^([A-Z_]+=[^ ]+ )*(bash scripts\/|cmake --|sudo |su -c |apt |build\/[^ ]+ |hoopfall --)/)
          print NR "\t" span
      }
    }
  ' "$readme"
}

# The scratch folder looks like the checkout: build/default is this build, tests/ the sources.
mkdir -p "$scratch/build" "$scratch/home"
ln -s "$build" "$scratch/build/default"
ln -s "$src/tests" "$scratch/tests"
ln -s "$src/scripts" "$scratch/scripts"

run_game() {  # line, command
  local n=$1 cmd=$2
  # The game as installed is "hoopfall"; here it is this build's program. Folders under /tmp
  # move into the scratch folder, so two builds testing at once do not share them.
  # (/tmp first: the build itself may live under /tmp.)
  cmd=${cmd//\/tmp\//$scratch\/tmp\/}
  cmd=${cmd//build\/default\/hoopfall/\"$game\"}
  if [[ $cmd == hoopfall* ]]; then cmd="\"$game\"${cmd#hoopfall}"; fi
  # A windowed run with nothing to end it gets a few frames in a hidden window.
  if [[ $cmd != *--headless* && $cmd != *--script* && $cmd != *SDL_VIDEODRIVER=offscreen* ]]; then
    cmd="SDL_VIDEODRIVER=offscreen $cmd"
  fi
  if [[ $cmd != *--frames* && $cmd != *--script* && $cmd != *--screenshot-at* && $cmd != *--help* && $cmd != *--version* ]]; then
    cmd="$cmd --frames 3"
  fi
  mkdir -p "$scratch/tmp"
  # A game that opened a window leaves a few allocations of SDL's drivers behind at exit;
  # in sanitizer builds that would fail the command, so its leak check stays off.
  if ! (cd "$scratch" && HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
        XDG_CONFIG_HOME="$scratch/home/config" SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        timeout 300 bash -c "$cmd -q" >"$scratch/out.txt" 2>&1); then
    fail "line $n: '$2' failed: $(tail -5 "$scratch/out.txt")"
  fi
}

check_script() {  # line, command, script path
  local n=$1 cmd=$2 script=$3
  if [ ! -f "$src/$script" ]; then
    fail "line $n: '$cmd' names $script, which does not exist"
  elif ! bash -n "$src/$script"; then
    fail "line $n: $script does not parse"
  fi
}

check_cmake() {  # line, command
  local n=$1 cmd=$2
  local preset target
  preset=$(sed -n 's/.*--preset \([^ ]*\).*/\1/p' <<<"$cmd")
  if [ -n "$preset" ] && ! grep -q "\"name\": \"$preset\"" "$src/CMakePresets.json"; then
    fail "line $n: '$cmd' names the preset $preset, which CMakePresets.json lacks"
  fi
  target=$(sed -n 's/.*--target \([^ ]*\).*/\1/p' <<<"$cmd")
  if [ -n "$target" ] && ! grep -rqE "add_(executable|library|custom_target)\($target[ )]" \
       "$src/CMakeLists.txt" "$src/cmake" "$src/tests" "$src/bench" 2>/dev/null; then
    fail "line $n: '$cmd' names the target $target, which no CMake file makes"
  fi
  # An install into the home folder runs for real, into the scratch folder's home.
  if [[ $cmd == "cmake --install build/default --prefix ~/"* ]]; then
    if ! (cd "$scratch" && HOME="$scratch/home" bash -c "$cmd" >"$scratch/out.txt" 2>&1); then
      fail "line $n: '$cmd' failed: $(tail -5 "$scratch/out.txt")"
    elif local prefix=${cmd##*--prefix \~}; [ ! -x "$scratch/home$prefix/bin/hoopfall" ]; then
      fail "line $n: '$cmd' installed no program"
    fi
  elif [[ $cmd == *"cmake --install"* ]]; then
    fail "line $n: '$cmd' installs somewhere this test cannot try"
  fi
}

check_one() {  # line, command
  local n=$1 cmd=$2
  local bare=$cmd
  # Environment settings in front of a command do not change what it needs.
  while [[ $bare =~ ^[A-Z_]+=[^\ ]+\ (.*)$ ]]; do bare=${BASH_REMATCH[1]}; done
  checked=$((checked + 1))
  case $bare in
    "su -c '"*"'")
      local inner=${bare#su -c \'}
      check_one "$n" "${inner%\'}" ;;
    "sudo "*) check_one "$n" "${bare#sudo }" ;;
    "bash scripts/"*)
      local script=${bare#bash }
      check_script "$n" "$cmd" "${script%% *}" ;;
    "apt install ./build/default/package/hoopfall_"*".deb")
      # What scripts/package.sh makes; .ci/package-check installs and runs it.
      check_script "$n" "$cmd" scripts/package.sh ;;
    "cmake "*) check_cmake "$n" "$bare" ;;
    build/default/hoopfall*|"hoopfall "*) run_game "$n" "$cmd" ;;
    build/*/tests/hoopfall_tests*)
      local filter
      filter=$(sed -n "s/.*--gtest_filter='\([^']*\)'.*/\1/p" <<<"$bare")
      if [ -z "$filter" ]; then
        fail "line $n: '$cmd' runs the test program without a filter this test understands"
      elif ! "$tests" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  '; then
        fail "line $n: the filter '$filter' selects no test"
      fi ;;
    "for b in build/default/bench/bench_*; do \"\$b\"; done")
      if [ -d "$build/bench" ]; then
        compgen -G "$build/bench/bench_*" >/dev/null || fail "line $n: no benchmark program in $build/bench"
      elif ! compgen -G "$src/bench/*.cpp" >/dev/null; then
        fail "line $n: no benchmark sources in bench/"
      fi ;;
    *) fail "line $n: no check knows the command '$cmd'" ;;
  esac
}

while IFS=$'\t' read -r n cmd; do
  # A && chain is its commands one after another.
  rest=$cmd
  while [[ $rest == *" && "* ]]; do
    check_one "$n" "${rest%% && *}"
    rest=${rest#* && }
  done
  check_one "$n" "$rest"
done < <(extract)

if [ "$checked" -lt 5 ]; then
  fail "only $checked commands found; the extraction is broken"
fi
echo "README: $checked commands checked, $failures failed"
[ "$failures" -eq 0 ]
