#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments while it logs, edits
# and deletes contacts and changes band and mode (now and then through a
# refused value and its pick list), and checks after each kill that the
# restart opens on the band and mode in use and that every change the screen
# had shown as done is in its log.
#   bench/crash_kills.sh [KILLS] [SEED]     (200 kills by default)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
./scripts/ensure-deps --tests
cmake -S . -B build/sanitize -DVORAK_SANITIZE=ON -DVORAK_TESTS=ON >/dev/null
cmake --build build/sanitize -j "$(nproc)" --target e2e_tests >/dev/null
export VORAK_CRASH_KILLS=$kills
[ $# -ge 2 ] && export VORAK_CRASH_SEED=$2
build/sanitize/tests/e2e_tests --gtest_filter='CrashSafety.*' | grep -E 'kills|FAILED|Failure|restart|expected|found|or ' || true
