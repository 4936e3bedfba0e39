#!/usr/bin/env bash
# `make package` builds a Debian package that lintian, Debian's own checker,
# finds no error in, whose control fields suggest the hub and the rig's
# daemon and describe more than one position, and whose files, unpacked with
# dpkg-deb -x into a temporary folder, work there: qvorak --version and vorak
# --version, both manual pages (their literal names whole at any width), the
# operator's guide VORAK.DOC, the hub's configs as the tree has them (which
# nats-server takes), and the Cabrillo log of the fixture folder. Nothing is
# installed: the system's package database and its /usr are never touched.
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail

src=$1
package=vorak
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  exit 1
}

command -v dpkg-deb >/dev/null || skip "not a Debian system"
# man-db and lintian only when they are missing.
command -v man >/dev/null || "$src/scripts/ensure-deps" man-db
command -v lintian >/dev/null || "$src/scripts/ensure-deps" lintian

work=$(mktemp -d /tmp/vorak-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Build into the tree's own build folder, as a user's `make package` does.
make -C "$src" package >"$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }
version=$(sed -n 's/^project(vorak VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
deb="$src/build/${package}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$src/build"/*.deb 2>/dev/null; exit 1; }

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/qvorak ./usr/bin/vorak ./usr/share/man/man1/qvorak.1.gz ./usr/share/man/man1/vorak.1.gz \
  ./usr/bin/vorak-board ./usr/share/man/man1/vorak-board.1.gz \
  ./usr/share/doc/vorak/README.md ./usr/share/doc/vorak/LICENSE ./usr/share/doc/vorak/VORAK.DOC \
  ./usr/share/doc/vorak/copyright ./usr/share/doc/vorak/changelog.gz ./usr/share/vorak/hub/README \
  ./usr/share/vorak/hub/hub.conf ./usr/share/vorak/hub/cluster/hub-a.conf; do
  grep -q " $f\$" <<<"$contents" || fail "$deb lacks $f"
done

# The control fields: the hub and rigctld suggested, the clubs described.
suggests=$(dpkg-deb -f "$deb" Suggests)
for p in nats-server libhamlib-utils; do
  grep -qw -- "$p" <<<"$suggests" || fail "the package does not suggest $p (Suggests: $suggests)"
done
description=$(dpkg-deb -f "$deb" Description)
grep -q "one operating position" <<<"$description" && fail "the package still describes one operating position"
grep -q "club log" <<<"$description" || fail "the package's description says nothing of a club log"

# Debian's checker: any error fails the test; its warnings are shown.
lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds errors in $deb"; }
grep -E '^[EW]:' "$work/lintian.log" || true

root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(cd / && "$root/usr/bin/qvorak" --version)" = "qvorak $version" ] || fail "qvorak --version"
[ "$(cd / && "$root/usr/bin/vorak" --version)" = "vorak $version" ] || fail "vorak --version"
[ "$(cd / && "$root/usr/bin/vorak-board" --version)" = "vorak-board $version" ] || fail "vorak-board --version"
MANWIDTH=80 MANPAGER=cat man -l "$root/usr/share/man/man1/vorak-board.1.gz" >"$work/vorak-board.txt" 2>"$work/man.err" ||
  { cat "$work/man.err"; exit 1; }
grep -q "^NAME" "$work/vorak-board.txt" || fail "man vorak-board shows no NAME"
for page in qvorak vorak; do
  file=$root/usr/share/man/man1/$page.1.gz
  MANWIDTH=80 MANPAGER=cat man -l "$file" 2>"$work/man.err" >"$work/$page.txt" || { cat "$work/man.err"; exit 1; }
  grep -q "^NAME" "$work/$page.txt" || fail "man $page shows no NAME"
  grep -q "$page - Field Day contest logger" "$work/$page.txt" || fail "man $page: $(head -5 "$work/$page.txt")"
  grep -q "VORAK_PRINTER" "$work/$page.txt" || fail "man $page lacks VORAK_PRINTER"
  grep -q "DG.*DATA" "$work/$page.txt" || fail "man $page lacks the DIG mode"
  # Names that are typed or read as they stand are never broken or
  # hyphenated, at any width of the terminal.
  for width in $(seq 40 120); do
    MANWIDTH=$width MANPAGER=cat LC_ALL=C.UTF-8 man -l "$file" 2>/dev/null >"$work/$page.$width.txt"
    for name in ARRL-FIELD-DAY ARRL-FD CATEGORY-POWER: CLAIMED-SCORE: CREATED-BY: field-day.adi; do
      grep -qF -- "$name" "$work/$page.$width.txt" || fail "man $page at $width columns breaks $name"
    done
    # no hyphenation (U+2010), no key name broken after Alt-, Ctrl-, Shift-
    if grep -nE $'\xe2\x80\x90$|(Alt|Ctrl|Shift)-$' "$work/$page.$width.txt"; then
      fail "man $page at $width columns breaks a word at the line end above"
    fi
  done
done
cmp "$root/usr/share/doc/vorak/VORAK.DOC" "$src/VORAK.DOC"

# The hub's files as the tree has them, and configs that nats-server takes.
diff -r "$src/hub" "$root/usr/share/vorak/hub" || fail "the package's hub files differ from the tree's hub/"
if command -v nats-server >/dev/null; then
  for conf in "$root"/usr/share/vorak/hub/hub.conf "$root"/usr/share/vorak/hub/cluster/*.conf; do
    VORAK_HUB_STORE="$work/store" VORAK_HUB_TOKEN=vorak-check VORAK_HUB_ROUTE_PASSWORD=vorak-check \
      nats-server -t -c "$conf" >"$work/conf.log" 2>&1 ||
      { cat "$work/conf.log"; fail "nats-server refuses $conf"; }
  done
fi

mkdir "$work/logs"
cp "$src/tests/fixtures/submission/logs/"* "$work/logs/"
(cd "$work/logs" && "$root/usr/bin/qvorak" --cabrillo) >"$work/out.cab"
cmp "$work/out.cab" "$src/tests/golden/submission/qvorak.cab"
echo "package $deb unpacked into a temporary folder and checked"
