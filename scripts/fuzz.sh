#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer into build/fuzz. Installs clang and
# its sanitizer and fuzzer runtimes when they are missing; the ordinary build does not need them.
# Run one target, e.g.: build/fuzz/tests/fuzz/fuzz_json -max_total_time=120 tests/fuzz/corpus/json
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(bash scripts/jobs.sh)}"
echo "fuzz: targets in build/fuzz/tests/fuzz"
