#!/usr/bin/env bash
# Long fault schedules on a club's cluster of three hubs: each run is the
# test suite's ClubFaultSchedule with more faults, one run a seed, every
# seed and its outcome printed, and a failed run's whole output kept.
#   bench/club_fault_schedule.sh [FAULTS] [RUNS] [FIRST-SEED] [KINDS]
#   (100 faults, 3 runs, seeds 1, 2, 3; without KINDS each seed runs the
#   test suite's short-run schedules, each with its kinds; KINDS as
#   VORAK_SCHEDULE_KINDS takes them, "all" for every kind, store-wipe too;
#   the outputs go to VORAK_SCHEDULE_OUTPUTS when it names a folder, and
#   VORAK_SCHEDULE_BUILD names the build folder, build/sanitize unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
faults=${1:-100}
runs=${2:-3}
first=${3:-1}
./scripts/ensure-deps --tests
build=${VORAK_SCHEDULE_BUILD:-build/sanitize}
cmake -S . -B "$build" -DVORAK_SANITIZE=ON -DVORAK_TESTS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target club_schedule_tests >/dev/null
export VORAK_SCHEDULE_FAULTS=$faults
filter='ShortRuns/ClubFaultSchedule.*'
if [ $# -ge 4 ]; then
  export VORAK_SCHEDULE_KINDS=$4
  filter='ShortRuns/ClubFaultSchedule.*/0'
fi
out=${VORAK_SCHEDULE_OUTPUTS:-$(mktemp -d /tmp/vorak-schedule.XXXXXX)}
mkdir -p "$out"
failed=0
for ((seed = first; seed < first + runs; ++seed)); do
  log="$out/seed-$seed.txt"
  if VORAK_SCHEDULE_SEED=$seed "$build"/tests/club_schedule_tests --gtest_filter="$filter" >"$log" 2>&1; then
    echo "seed $seed: passed: $(grep -E '^[0-9]+ faults|contacts shown' "$log" | paste -sd ';' -)"
  else
    failed=$((failed + 1))
    echo "seed $seed: FAILED (the whole output: $log)"
    grep -E 'Failure|Expected|lost|doubled|never typed|undone|differ|agree|\|' "$log" | head -20 || true
  fi
done
echo "$runs runs of $faults faults, $failed failed; outputs in $out"
[ "$failed" -eq 0 ]
