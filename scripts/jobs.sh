#!/usr/bin/env bash
# The default job count of the Makefile: the cores, at most one job per 1.5 GiB of available
# memory, at least one.
cores=$(nproc)
avail_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
jobs=$cores
if [[ -n "$avail_kib" ]]; then
  by_memory=$(( avail_kib * 2 / (3 * 1024 * 1024) ))
  (( by_memory < jobs )) && jobs=$by_memory
fi
(( jobs < 1 )) && jobs=1
echo "$jobs"
