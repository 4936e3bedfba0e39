#!/usr/bin/env bash
# `cmake --install` of a build puts the programs, their manual pages and the
# documents where the banner and Debian look for them: the operator's guide
# VORAK.DOC that the banner names, the README, the licence, the copyright
# file and the changelog. VORAK.DOC is plain ASCII text that a console shows.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
src=$2
fail() {
  echo "FAIL: $*"
  exit 1
}
work=$(mktemp -d /tmp/vorak-install-XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
doc=$work/usr/share/doc/vorak
for f in bin/qvorak bin/vorak bin/vorak-board share/man/man1/qvorak.1.gz share/man/man1/vorak.1.gz \
  share/man/man1/vorak-board.1.gz share/doc/vorak/VORAK.DOC \
  share/doc/vorak/README.md share/doc/vorak/LICENSE share/doc/vorak/copyright share/doc/vorak/changelog.gz; do
  [ -f "$work/usr/$f" ] || fail "cmake --install puts no $f"
done
cmp "$doc/VORAK.DOC" "$src/VORAK.DOC" || fail "the installed VORAK.DOC is not the one of the tree"
grep -q 'See VORAK.DOC' "$src/src/screen/banner.cpp" || fail "the banner no longer names VORAK.DOC"

# Plain text for any terminal and locale: printable ASCII (no tabs, no
# carriage returns), at most 79 columns.
LC_ALL=C grep -n '[^ -~]' "$src/VORAK.DOC" && fail "VORAK.DOC holds bytes that are not printable ASCII"
awk 'length($0) > 79 { print FILENAME ":" NR ": " length($0) " columns"; bad = 1 } END { exit bad }' \
  "$src/VORAK.DOC" || fail "VORAK.DOC has lines over 79 columns"
# It covers what an operator needs.
for topic in qvorak vorak '--cabrillo' '--adif' 'Alt-U' 'Alt-Q' 'vorak.cfg' '.buf' 'VORAK_PRINTER' 'Shift-Tab'; do
  grep -qF -- "$topic" "$src/VORAK.DOC" || fail "VORAK.DOC does not mention $topic"
done

# The changelog is gzip-compressed and opens with this version.
version=$(sed -n 's/^project(vorak VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
head -1 <(gzip -dc "$doc/changelog.gz") | grep -q "^vorak ($version) " ||
  fail "changelog.gz does not open with version $version: $(gzip -dc "$doc/changelog.gz" | head -1)"
grep -q '^Format: ' "$doc/copyright" || fail "the copyright file is not in the machine-readable format"
# It carries the licence's conditions word for word.
diff <(sed -n '/^Anyone may use/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /') \
  <(sed -n '/^ Anyone may use/,$p' "$doc/copyright") || fail "the copyright file's licence differs from LICENSE"
echo "installed: $(cd "$work/usr" && find . -type f | sort | tr '\n' ' ')"
