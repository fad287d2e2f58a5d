#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
#   PRESET=asan bash scripts/test.sh     the same with AddressSanitizer + UBSan
#   HOOPFALL_WERROR=ON                   warnings are errors (CI sets it)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-default}"
bash scripts/install-deps.sh
cmake --preset "$preset" -DHOOPFALL_WERROR="${HOOPFALL_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Sanitizer builds run ~10x slower: they soak the bot for fewer runs.
if [ "$preset" != "default" ] && [ "$preset" != "ci" ]; then export HOOPFALL_SOAK_RUNS="${HOOPFALL_SOAK_RUNS:-40}"; fi
# Tests never need a display or a sound card.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --preset "$preset" -j "$(nproc)"
