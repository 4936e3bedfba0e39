#!/usr/bin/env bash
# Builds the benchmarks (Release) and measures what an idle rig link costs.
#   bench/rig_idle_cost.sh [--seconds N]
set -euo pipefail
cd "$(dirname "$0")/.."
make bench >/dev/null
exec build/bench/bench/rig_idle_cost "$@"
