#!/usr/bin/env bash
# Runs every test program of a build folder twice in shuffled order, so no test passes only because
# it runs first or once per process. Prints "N passed, N failed" for the programs.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
passed=0
failed=0
jobs=${JOBS:-$(bash scripts/jobs.sh)}
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# The programs CTest knows (a stale binary left in the build folder is not one of them).
ctest --test-dir "$dir" --show-only=json-v1 | python3 -c '
import json, os, sys
progs = {t["command"][0] for t in json.load(sys.stdin)["tests"] if t.get("command")}
print("\n".join(sorted(p for p in progs if os.path.basename(p).startswith("test_"))))' > "$list"
[ -s "$list" ] || { echo "repeat-tests: no test program under $dir/tests" >&2; exit 1; }
results=$(xargs -a "$list" -P "$jobs" -I{} sh -c \
  'out=$("$1" --gtest_repeat=2 --gtest_shuffle --gtest_brief=1 2>&1) && echo "ok $1" || { echo "FAIL $1"; echo "$out" | grep -E "FAILED|Failure" | head -20; }' _ {})
echo "$results" | grep -v '^ok '
passed=$(echo "$results" | grep -c '^ok ')
failed=$(echo "$results" | grep -c '^FAIL ')
echo "repeat: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
