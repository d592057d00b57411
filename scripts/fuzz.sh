#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer into build/fuzz. Installs clang and
# its sanitizer and fuzzer runtimes when they are missing; the ordinary build does not need them.
# Run one target, e.g.: build/fuzz/tests/fuzz/fuzz_json -max_total_time=120 tests/fuzz/corpus/json
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "fuzz: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
echo "fuzz: targets in build/fuzz/tests/fuzz"
