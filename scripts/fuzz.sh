#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (ASan + UBSan) and runs each for a while from the
# seed corpus in fuzz/corpus/. New inputs go to build/fuzz/corpus/, never into the repository;
# a crash, hang, leak or huge allocation stops the run and leaves the input in build/fuzz/.
#   bash scripts/fuzz.sh                  30 s per target
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh
#   FUZZ_TARGETS=content bash scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
targets="${FUZZ_TARGETS:-content scenario}"
bash scripts/install-deps.sh
cmake --preset fuzz -DHOOPFALL_WERROR="${HOOPFALL_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
for t in $targets; do
  work="build/fuzz/corpus/$t"
  mkdir -p "$work"
  echo "fuzz_$t: ${seconds} s"
  "build/fuzz/fuzz/fuzz_$t" -dict="fuzz/$t.dict" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$t-" "$work" "fuzz/corpus/$t" 2>"build/fuzz/$t.log" ||
    { tail -n 40 "build/fuzz/$t.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "build/fuzz/$t.log"
done
