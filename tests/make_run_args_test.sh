#!/usr/bin/env bash
# `make start` (what `make run` ends in) hands ARGS to the program, word by
# word, in the logs folder; without ARGS the program gets no argument. A
# stand-in for the program writes down what it was given.
# Usage: make_run_args_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$(realpath "$1")
work=$(mktemp -d /tmp/vorak-make-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/program" <<'PROGRAM'
#!/bin/sh
{ pwd; for arg in "$@"; do echo "[$arg]"; done; } >"$(dirname "$0")/given"
PROGRAM
chmod +x "$work/program"

# check ARGS EXPECTED: the program's folder, then each argument in brackets.
check() {
  rm -f "$work/given"
  make --no-print-directory -C "$source_dir" start QVORAK="$work/program" LOGS="$work/logs" ARGS="$1" \
    >/dev/null 2>"$work/err" </dev/null || { echo "FAIL: make start ARGS='$1': $(cat "$work/err")" >&2; failures=$((failures + 1)); return; }
  local want
  want=$(printf '%s\n' "$work/logs" "${@:2}")
  if [ "$(cat "$work/given" 2>/dev/null)" != "$want" ]; then
    echo "FAIL: ARGS='$1' gave: $(cat "$work/given" 2>/dev/null)" >&2
    failures=$((failures + 1))
  fi
}

check "" 
check "--hub nats://127.0.0.1:4222 --position TENT-2" "[--hub]" "[nats://127.0.0.1:4222]" "[--position]" "[TENT-2]"
check "--rigctld=127.0.0.1:4532" "[--rigctld=127.0.0.1:4532]"

[ "$failures" -eq 0 ] && echo "make start hands ARGS to the program"
exit $((failures > 0))
