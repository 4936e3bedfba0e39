#!/usr/bin/env bash
# scripts/ensure-deps has two sets: what building and running the programs
# needs (make, make run, make package) and what the tests add (make test,
# make bench). The run set must hold no package that only the tests,
# benchmarks or fuzzers use, so that `make run` before a trip to the field
# installs little; the test set must hold every package of the run set.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail

src=$1
deps=$src/scripts/ensure-deps
fail() {
  echo "FAIL: $*"
  exit 1
}

run_set=$("$deps" --list) || fail "ensure-deps --list: $run_set"
test_set=$("$deps" --tests --list) || fail "ensure-deps --tests --list: $test_set"
[ -n "$run_set" ] || fail "the run set is empty"

# Only the tests use these: compilers and runtimes of the sanitizers and
# fuzzers, the test and benchmark libraries, the terminal emulator library
# of the end-to-end tests, tmux, Debian's package checker.
test_only='^(clang.*|libclang.*|llvm.*|lld.*|libgtest.*|googletest|libgmock.*|libbenchmark.*|libvterm.*|tmux|lintian|chromium.*|python3-selenium)$'
for pkg in $run_set; do
  grep -Eq "$test_only" <<<"$pkg" && fail "the run set holds $pkg, which only the tests need"
done
for pkg in cmake g++ make libncurses-dev ncurses-base; do
  grep -qx "$pkg" <<<"$run_set" || fail "the run set lacks $pkg, which the build needs"
done
for pkg in $run_set; do
  grep -qx "$pkg" <<<"$test_set" || fail "the test set lacks $pkg of the run set"
done
for pkg in clang libgtest-dev libvterm-dev libbenchmark-dev lintian; do
  grep -qx "$pkg" <<<"$test_set" || fail "the test set lacks $pkg"
done
# Extra packages named on the command line join either set.
grep -qx man-db <<<"$("$deps" --list man-db)" || fail "ensure-deps --list man-db does not list man-db"

# The make targets ask for the set they need.
recipe() { make -s -n -C "$src" "$1" 2>/dev/null | grep ensure-deps || true; }
for target in all run package; do
  r=$(recipe "$target")
  [ -n "$r" ] || fail "make $target does not run ensure-deps"
  grep -q -- --tests <<<"$r" && fail "make $target installs the test set: $r"
done
for target in test bench; do
  grep -q -- --tests <<<"$(recipe "$target")" || fail "make $target does not install the test set"
done
echo "run set: $(echo $run_set)"
echo "test set: $(echo $test_set)"
