#!/usr/bin/env bash
# The submission options through the real programs, without a terminal:
# the fixture folder to its golden Cabrillo and ADIF texts on the standard
# output and into a file, and bad input and bad arguments to their messages
# and exit statuses, with no output file left behind.
# Usage: submission_cli_test.sh QVORAK VORAK TESTS_DIR
set -uo pipefail

qvorak=$(realpath "$1")
vorak=$(realpath "$2")
tests=$(realpath "$3")
fixtures=$tests/fixtures/submission/logs
golden=$tests/golden/submission
work=$(mktemp -d /tmp/vorak-cli-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS STDERR-PART COMMAND...: runs the command in $work/run, checks
# its exit status and that its standard error holds STDERR-PART (is empty
# for an empty STDERR-PART).
expect() {
  local status=$1 part=$2
  shift 2
  (cd "$work/run" && "$@" >"$work/out" 2>"$work/err" </dev/null)
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* gave $got, not $status: $(cat "$work/err")"
  if [ -z "$part" ]; then
    [ -s "$work/err" ] && fail "$* said '$(cat "$work/err")'"
  else
    grep -qF -- "$part" "$work/err" || fail "$* said '$(cat "$work/err")', not '$part'"
  fi
}

fresh_folder() {
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$fixtures"/* "$work/run/"
}

fresh_folder
(cd "$work/run" && "$qvorak" --cabrillo </dev/null >"$work/stdout.cab" 2>"$work/err") || fail "qvorak --cabrillo: $(cat "$work/err")"
cmp -s "$work/stdout.cab" "$golden/qvorak.cab" || fail "qvorak --cabrillo differs from qvorak.cab"
[ -s "$work/err" ] && fail "qvorak --cabrillo said: $(cat "$work/err")"
(cd "$work/run" && "$vorak" --adif - </dev/null >"$work/stdout.adi" 2>"$work/err") || fail "vorak --adif -: $(cat "$work/err")"
cmp -s "$work/stdout.adi" "$golden/vorak.adi" || fail "vorak --adif - differs from vorak.adi"
(cd "$work/run" && "$vorak" --cabrillo club.cab </dev/null >"$work/out" 2>&1) || fail "vorak --cabrillo club.cab: $(cat "$work/out")"
cmp -s "$work/run/club.cab" "$golden/vorak.cab" || fail "club.cab differs from vorak.cab"
[ -s "$work/out" ] && fail "vorak --cabrillo club.cab printed: $(cat "$work/out")"
(cd "$work/run" && "$qvorak" --adif "$work/run/ops.adi" </dev/null) || fail "qvorak --adif with a full path"
cmp -s "$work/run/ops.adi" "$golden/qvorak.adi" || fail "ops.adi differs from qvorak.adi"

# Bad input: the message names the file, status 1, and no output file.
fresh_folder
rm "$work/run/vorak.cfg"
expect 1 "qvorak: vorak.cfg: No such file or directory" "$qvorak" --cabrillo out.cab
[ -e "$work/run/out.cab" ] && fail "an output file after a missing vorak.cfg"
expect 1 "vorak: vorak.cfg: No such file or directory" "$vorak" --adif
[ -s "$work/out" ] && fail "standard output written after a missing vorak.cfg"

fresh_folder
printf 'W\x9A' | dd of="$work/run/fd20CW.log" bs=1 seek=63 conv=notrunc status=none
echo "an earlier log" >"$work/run/out.cab"
expect 1 "fd20CW.log: contact 2 (W\\x9AAW/3)" "$qvorak" --cabrillo out.cab
[ "$(cat "$work/run/out.cab")" = "an earlier log" ] || fail "out.cab changed after bad input"
ls "$work/run" | grep -q '\.tmp$' && fail "a temporary file left behind"

fresh_folder
rm "$work/run/fd40CW.log" && mkdir "$work/run/fd40CW.log"
expect 1 "fd40CW.log: Is a directory" "$vorak" --cabrillo

# A log of a band of no list is named; with contacts in it nothing is written.
fresh_folder
cp "$fixtures/fd40CW.log" "$work/run/fd17CW.log"
expect 1 "fd17CW.log: 2 contacts not included" "$qvorak" --cabrillo out.cab
[ -e "$work/run/out.cab" ] && fail "an output file with a log of no list"
: >"$work/run/fd17CW.log"
expect 0 "fd17CW.log: holds no contact, not included" "$vorak" --adif out.adi
[ -s "$work/run/out.adi" ] || fail "no output beside an empty log of no list"

fresh_folder
expect 1 "fd02SSB.log: is one of the logger's own files" "$qvorak" --adif fd02SSB.log
cmp -s "$work/run/fd02SSB.log" "$fixtures/fd02SSB.log" || fail "a log was written over"
expect 1 "nosuch/out.adi: No such file or directory" "$qvorak" --adif nosuch/out.adi

# Bad arguments: status 2 and the usage.
expect 2 "unknown argument '--cabrilo'" "$qvorak" --cabrilo
expect 2 "not a file name '--adif'" "$qvorak" --cabrillo --adif
expect 2 "too many arguments after '--adif'" "$vorak" --adif a b
expect 2 "Usage: vorak" "$vorak" --version extra
expect 0 "" "$qvorak" --help
grep -q -- "--cabrillo \[FILE\]" "$work/out" || fail "--help does not list --cabrillo"
expect 0 "" "$qvorak" --version
grep -qx "qvorak [0-9.]*" "$work/out" || fail "--version printed '$(cat "$work/out")'"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all passed"
