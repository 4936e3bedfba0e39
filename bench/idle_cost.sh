#!/usr/bin/env bash
# Builds the benchmarks (Release) and measures what the idle program costs.
#   bench/idle_cost.sh [--seconds N] [--binary PATH] [--term TERM]
set -euo pipefail
cd "$(dirname "$0")/.."
make bench >/dev/null
exec build/bench/bench/idle_cost "$@"
