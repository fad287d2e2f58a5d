#!/usr/bin/env bash
# Builds the game and its Debian package: build/<preset>/package/hoopfall_<version>_<arch>.deb.
# The package's dependencies are read from the shared libraries the program links, so
# `apt install ./hoopfall_*.deb` pulls in what a fresh Debian 12 machine lacks.
#   PRESET=ci bash scripts/package.sh    package another build tree (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-default}"
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target hoopfall hoopfall_icons hoopfall_man
rm -f "build/$preset/package/"*.deb
(cd "build/$preset" && cpack -G DEB >/dev/null)
ls "build/$preset/package/"*.deb
