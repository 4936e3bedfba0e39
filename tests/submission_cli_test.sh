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

# Who we are: vorak.club of the folder, --club-file, --set. A missing
# required key or no club file at all is bad input: status 1, no output.
fresh_folder
rm "$work/run/vorak.club"
expect 1 "qvorak: vorak.club: no club file; write one in the log folder" "$qvorak" --cabrillo out.cab
grep -qF "EMAIL is missing" "$work/err" || fail "no club file: EMAIL not named: $(cat "$work/err")"
[ -e "$work/run/out.cab" ] && fail "an output file without a club file"
expect 0 "" "$vorak" --adif out.adi
cmp -s "$work/run/out.adi" "$golden/vorak.adi" || fail "--adif needs no club file"
printf 'EMAIL: fd@example.org\n' >"$work/run/vorak.club"
expect 1 "vorak: CATEGORY-OPERATOR (SINGLE-OP, MULTI-OP or CHECKLOG) is missing" "$vorak" --cabrillo
[ -s "$work/out" ] && fail "standard output written without CATEGORY-OPERATOR"
expect 0 "" "$vorak" --cabrillo --set category-operator=single-op out.cab
grep -qx "CATEGORY-OPERATOR: SINGLE-OP" "$work/run/out.cab" || fail "--set CATEGORY-OPERATOR not in the header"
grep -q "^CLUB:" "$work/run/out.cab" && fail "a CLUB line without a CLUB key"
printf 'CATEGORY-OPERATOR: MULTI-OP\nEMAIL: w9fd@example.org\nCLUB: Other Valley ARC\nBONUS: 100 100%% emergency power\n' \
  >"$work/other.club"
expect 0 "" "$qvorak" --cabrillo out.cab --club-file ../other.club
grep -qx "CLUB: Other Valley ARC" "$work/run/out.cab" || fail "--club-file not read"
grep -qx "CLAIMED-SCORE: 185" "$work/run/out.cab" || fail "the bonus of --club-file not claimed"
printf 'CATEGORY-OPERATOR: MULTI-OP\nEMAIL: fd@example.org\nCATEGORY-POWER: TINY\n' >"$work/run/vorak.club"
expect 1 "qvorak: vorak.club: line 3: CATEGORY-POWER TINY is none of QRP, LOW or HIGH" "$qvorak" --cabrillo out.cab
grep -qx "CLUB: Other Valley ARC" "$work/run/out.cab" || fail "out.cab changed after a bad club file"
expect 1 "qvorak: nosuch.club: No such file or directory" "$qvorak" --cabrillo --club-file nosuch.club

# Phone is one mode: the same calls on 2 m FM after 2 m SSB are dupes,
# X-QSO lines in the Cabrillo log, left out of the ADIF file with a note.
fresh_folder
cp "$fixtures/fd02SSB.log" "$work/run/fd02FM.log"
expect 0 "" "$qvorak" --cabrillo out.cab
[ "$(grep -c '^X-QSO:   144 PH 2026-06-2[78] ....  *W9FD' "$work/run/out.cab")" = 2 ] || fail "not 2 X-QSO lines"
[ "$(grep -c '^QSO:' "$work/run/out.cab")" = 11 ] || fail "not 11 QSO lines beside the dupes"
grep -qx "CLAIMED-SCORE: 235" "$work/run/out.cab" || fail "the FM dupes were scored"
expect 0 "qvorak: 2 dupes left out: a call counts once per band" "$qvorak" --adif out.adi
[ "$(grep -c '<EOR>' "$work/run/out.adi")" = 11 ] || fail "the ADIF file holds the FM dupes"
cmp -s "$work/run/fd02FM.log" "$fixtures/fd02SSB.log" || fail "the FM log was changed"

# Bad arguments: status 2 and the usage.
expect 2 "only --cabrillo takes '--set'" "$vorak" --adif --set EMAIL=a@b.c
expect 2 "only --cabrillo takes '--club-file'" "$vorak" --adif out.adi --club-file x.club
expect 2 "a value must follow '--club-file'" "$qvorak" --cabrillo --club-file
expect 2 "a value must follow '--set'" "$qvorak" --cabrillo --set --club-file x.club
expect 2 "given twice: '--club-file'" "$qvorak" --cabrillo --club-file a.club --club-file b.club
expect 2 "too many arguments after '--cabrillo'" "$qvorak" --cabrillo a.cab --set EMAIL=a@b.c b.cab
expect 2 "unknown argument '--cabrilo'" "$qvorak" --cabrilo
expect 2 "not a file name '--adif'" "$qvorak" --cabrillo --adif
expect 2 "too many arguments after '--adif'" "$vorak" --adif a b
expect 2 "Usage: vorak" "$vorak" --version extra
expect 0 "" "$qvorak" --help
grep -q -- "--cabrillo \[FILE\]" "$work/out" || fail "--help does not list --cabrillo"
grep -q -- "--club-file FILE" "$work/out" || fail "--help does not list --club-file"
grep -q -- "--set KEY=VALUE" "$work/out" || fail "--help does not list --set"
expect 0 "" "$qvorak" --version
grep -qx "qvorak [0-9.]*" "$work/out" || fail "--version printed '$(cat "$work/out")'"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all passed"
