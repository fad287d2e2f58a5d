#!/usr/bin/env bash
# Starts a local online leaderboard: a private Redis (temporary data folder, append-only file
# with an fsync per write) and hoopfall-board in front of it, both on 127.0.0.1. Installs what is
# missing and builds the service first. Ctrl-C stops both.
#   bash scripts/board.sh [--port P] [any other hoopfall-board flag]
set -euo pipefail
cd "$(dirname "$0")/.."
port=8088
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target hoopfall-board

data=$(mktemp -d /tmp/hoopfall-board-XXXXXX)
# A free port for Redis, so a Redis already running here is left alone.
redis_port=6390
while (exec 3<>"/dev/tcp/127.0.0.1/$redis_port") 2>/dev/null; do redis_port=$((redis_port + 1)); done
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$data" --appendonly yes \
  --appendfsync always --save "" --daemonize no --logfile "$data/redis.log" &
redis_pid=$!
cleanup() {
  kill "$board_pid" 2>/dev/null || true
  kill "$redis_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "board: stopped; its data stays in $data"
}
board_pid=
trap cleanup EXIT INT TERM
for _ in $(seq 100); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  sleep 0.05
done
build/default/board/hoopfall-board --listen 127.0.0.1 --port "$port" \
  --redis "127.0.0.1:$redis_port" "${args[@]}" &
board_pid=$!
sleep 0.3
cat <<MSG
board: Redis on 127.0.0.1:$redis_port (data in $data), the board on http://127.0.0.1:$port
board: point the game at it with
  build/default/hoopfall --set leaderboard.url=http://127.0.0.1:$port
board: a second player needs a data folder of their own, e.g.
  build/default/hoopfall --data-dir /tmp/player2 --set leaderboard.url=http://127.0.0.1:$port
MSG
wait "$board_pid"
