#!/usr/bin/env bash
# Builds the room protocol's libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own build folder and runs it briefly (KESTREL_FUZZ_SECONDS, 30 by default). Exits non-zero
# when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus" "$out/crashes"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/codec_fuzz.cpp src/platform/net/protocol/*.cpp -o "$out/codec_fuzz"
cp fuzz/corpus/* "$out/corpus/"
"$out/codec_fuzz" -max_total_time="${KESTREL_FUZZ_SECONDS:-30}" -max_len=4096 \
  -artifact_prefix="$out/crashes/" "$out/corpus"
