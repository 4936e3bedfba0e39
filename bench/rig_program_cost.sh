#!/usr/bin/env bash
# Builds the benchmarks (Release) and measures what following a rig costs
# the program: idle CPU, and keys typed while the rig is slow.
#   bench/rig_program_cost.sh [--seconds N] [--keys N] [--binary PATH]
set -euo pipefail
cd "$(dirname "$0")/.."
make bench >/dev/null
exec build/bench/bench/rig_program_cost "$@"
