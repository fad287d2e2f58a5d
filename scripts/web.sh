#!/usr/bin/env bash
# The game in a browser: installs what is missing, builds the web libraries once (cached, see
# scripts/web-deps.sh), builds the game to build/web/ (page, script, wasm, data) and serves it
# on 127.0.0.1 with its address printed.
#   bash scripts/web.sh [--build-only] [--port P]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0; shift ;;
    --port) port="$2"; shift 2 ;;
    *) echo "web.sh: unknown option $1 (use --build-only, --port P)" >&2; exit 64 ;;
  esac
done

packages=(emscripten cmake make pkg-config tcl dpkg-dev fonts-dejavu-core nlohmann-json3-dev
  libcli11-dev ca-certificates)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node of the machine's own (any source) will do; otherwise Debian's.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export NODE_PATH=/usr/share/nodejs

prefix=$(bash scripts/web-deps.sh | tail -n 1)
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DHOOPFALL_WERROR="${HOOPFALL_WERROR:-OFF}" >/dev/null
cmake --build build/web -j "$(nproc)" --target hoopfall
echo "web.sh: built build/web/ (index.html, hoopfall.js, hoopfall.wasm, hoopfall.data)"
[ "$serve" -eq 1 ] || exit 0
exec node web/serve.mjs build/web "$port"
