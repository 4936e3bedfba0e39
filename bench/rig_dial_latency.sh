#!/usr/bin/env bash
# Builds the benchmarks (Release) and measures how fast a turn of the dial
# reaches the program's screen, and what following the rig costs idle.
#   bench/rig_dial_latency.sh [--turns N] [--seconds N] [--binary PATH]
set -euo pipefail
cd "$(dirname "$0")/.."
make bench >/dev/null
exec build/bench/bench/rig_dial_latency "$@"
