#!/usr/bin/env bash
# Builds the room protocol's libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own build folder and runs it briefly (KESTREL_FUZZ_SECONDS, 30 by default). Prints a short
# summary (runs, coverage, corpus, time, and any crash with its saved input); the fuzzer's own output
# goes to build-fuzz/fuzz.log. Exits non-zero when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
log="$out/fuzz.log"
mkdir -p "$out/corpus" "$out/crashes"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/codec_fuzz.cpp src/platform/net/protocol/*.cpp -o "$out/codec_fuzz"
cp fuzz/corpus/* "$out/corpus/"
started=$(date +%s)
status=0
"$out/codec_fuzz" -max_total_time="${KESTREL_FUZZ_SECONDS:-30}" -max_len=4096 \
  -artifact_prefix="$out/crashes/" "$out/corpus" >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - started))

# The last status line carries the totals: "#RUNS ... cov: N ft: N corp: N/SIZE ...".
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
field() { sed -nE "s/.*[[:space:]]$1: ([^ ]+).*/\1/p" <<<"$last"; }
runs=$(sed -nE 's/^Done ([0-9]+) runs.*/\1/p' "$log" | tail -n 1)
runs=${runs:-$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")}
cov=$(field cov)
ft=$(field ft)
corpus=$(field corp)
corpus=${corpus:-?/?}
echo "codec_fuzz: ${runs:-0} runs in ${elapsed} s, coverage ${cov:-?} edges (${ft:-?} features)," \
  "corpus ${corpus%%/*} inputs (${corpus#*/})"
echo "full log: $log"
if [[ $status -ne 0 ]]; then
  reason=$(grep -m 1 -E '^SUMMARY:|ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)' \
    "$log" || true)
  artifact=$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -n 1)
  echo "CRASH (exit $status): ${reason:-see the log}"
  echo "input saved as: ${artifact:-none written}"
  exit "$status"
fi
