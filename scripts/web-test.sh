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
