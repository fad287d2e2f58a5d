#!/usr/bin/env bash
# Builds the web version (scripts/web.sh --build-only) and plays it in headless Chromium with a
# phone's profile (web/test/browser_test.mjs); installs Chromium and the test's one npm package
# (puppeteer-core, which drives the machine's Chromium and downloads no browser) when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
if ! command -v chromium >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node web/test/browser_test.mjs build/web build/web/screenshots
# The desktop's figure beside the browser's: the same game's frames in a window (offscreen
# driver), the bot playing, timed by the game's own frame timer.
if [ -x build/default/hoopfall ]; then
  line=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/default/hoopfall --autoplay \
    --frames 1200 --data-dir "$(mktemp -d)" -v 2>&1 | grep -o 'frame time: .*' | tail -n 1 || true)
  median=$(sed -n 's/.*median=\([0-9.]*\).*/\1/p' <<<"$line")
  if [ -n "$median" ]; then
    awk -v us="$median" 'BEGIN { printf "desktop_frame_ms_p50=%.2f\n", us / 1000 }'
  fi
fi
