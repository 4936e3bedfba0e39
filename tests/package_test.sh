#!/usr/bin/env bash
# `make package` builds a Debian package that lintian, Debian's own checker,
# finds no error in and that installs on this machine; then qvorak --version,
# vorak --version, man qvorak and man vorak work, the manual pages keep their
# literal names whole at any width, the operator's guide VORAK.DOC is where
# the banner's words send the operator, and the installed qvorak writes the
# fixture folder's Cabrillo log. The package is removed again afterwards. Needs root; exits 77 (skipped) without it, or
# when a package of the name or files of its names are installed already,
# which this test must not replace.
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail

src=$1
package=vorak
skip() {
  echo "SKIPPED: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
command -v dpkg >/dev/null || skip "not a Debian system"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
  skip "a package $package is installed already; remove it (dpkg -r $package) to run this test"
fi
for f in /usr/bin/qvorak /usr/bin/vorak /usr/share/man/man1/qvorak.1.gz /usr/share/man/man1/vorak.1.gz; do
  [ -e "$f" ] && skip "$f exists and belongs to no package of this name"
done
# man-db and lintian only when they are missing.
command -v man >/dev/null || "$src/scripts/ensure-deps" man-db
command -v lintian >/dev/null || "$src/scripts/ensure-deps" lintian

work=$(mktemp -d /tmp/vorak-package-XXXXXX)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg -r "$package" >/dev/null || echo "could not remove $package" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Build into the tree's own build folder, as a user's `make package` does.
make -C "$src" package >"$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }
version=$(sed -n 's/^project(vorak VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
deb="$src/build/${package}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$src/build"/*.deb 2>/dev/null; exit 1; }

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/qvorak ./usr/bin/vorak ./usr/share/man/man1/qvorak.1.gz ./usr/share/man/man1/vorak.1.gz \
  ./usr/bin/vorak-board ./usr/share/man/man1/vorak-board.1.gz \
  ./usr/share/doc/vorak/README.md ./usr/share/doc/vorak/LICENSE ./usr/share/doc/vorak/VORAK.DOC \
  ./usr/share/doc/vorak/copyright ./usr/share/doc/vorak/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || { echo "$deb lacks $f"; exit 1; }
done

# Debian's checker: any error fails the test; its warnings are shown.
lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; echo "lintian finds errors in $deb"; exit 1; }
grep -E '^[EW]:' "$work/lintian.log" || true

installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }

[ "$(cd / && qvorak --version)" = "qvorak $version" ] || { echo "qvorak --version: $(qvorak --version)"; exit 1; }
[ "$(cd / && vorak --version)" = "vorak $version" ] || { echo "vorak --version: $(vorak --version)"; exit 1; }
[ "$(cd / && vorak-board --version)" = "vorak-board $version" ] ||
  { echo "vorak-board --version: $(vorak-board --version)"; exit 1; }
[ "$(man -w vorak-board)" = /usr/share/man/man1/vorak-board.1.gz ] || { echo "man -w vorak-board: $(man -w vorak-board)"; exit 1; }
[ "$(command -v qvorak)" = /usr/bin/qvorak ] || { echo "qvorak runs from $(command -v qvorak)"; exit 1; }
for page in qvorak vorak; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || { echo "man -w $page: $(man -w "$page")"; exit 1; }
  MANWIDTH=80 MANPAGER=cat man "$page" 2>"$work/man.err" >"$work/$page.txt" || { cat "$work/man.err"; exit 1; }
  grep -q "^NAME" "$work/$page.txt" || { echo "man $page shows no NAME"; exit 1; }
  grep -q "$page - Field Day contest logger" "$work/$page.txt" || { echo "man $page: $(head -5 "$work/$page.txt")"; exit 1; }
  grep -q "VORAK_PRINTER" "$work/$page.txt" || { echo "man $page lacks VORAK_PRINTER"; exit 1; }
  grep -q "DG.*DATA" "$work/$page.txt" || { echo "man $page lacks the DIG mode"; exit 1; }
  # Names that are typed or read as they stand are never broken or
  # hyphenated, at any width of the terminal.
  for width in $(seq 40 120); do
    MANWIDTH=$width MANPAGER=cat LC_ALL=C.UTF-8 man "$page" 2>/dev/null >"$work/$page.$width.txt"
    for name in ARRL-FIELD-DAY ARRL-FD CATEGORY-POWER: CLAIMED-SCORE: CREATED-BY: field-day.adi; do
      grep -qF -- "$name" "$work/$page.$width.txt" || { echo "man $page at $width columns breaks $name"; exit 1; }
    done
    # no hyphenation (U+2010), no key name broken after Alt-, Ctrl-, Shift-
    if grep -nE $'\xe2\x80\x90$|(Alt|Ctrl|Shift)-$' "$work/$page.$width.txt"; then
      echo "man $page at $width columns breaks a word at the line end above"
      exit 1
    fi
  done
done
[ -f /usr/share/doc/vorak/VORAK.DOC ] || { echo "no /usr/share/doc/vorak/VORAK.DOC"; exit 1; }
cmp /usr/share/doc/vorak/VORAK.DOC "$src/VORAK.DOC"

mkdir "$work/logs"
cp "$src/tests/fixtures/submission/logs/"* "$work/logs/"
(cd "$work/logs" && qvorak --cabrillo) >"$work/out.cab"
cmp "$work/out.cab" "$src/tests/golden/submission/qvorak.cab"

dpkg -r "$package" >/dev/null
installed=no
[ ! -e /usr/bin/qvorak ] || { echo "/usr/bin/qvorak left after dpkg -r"; exit 1; }
echo "package $deb installed, checked and removed"
