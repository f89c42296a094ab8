#!/usr/bin/env bash
# The Debian package as a user gets it: built from the build folder with
# cpack, checked by lintian (no error), unpacked into a scratch root, and its
# programs run from there.
#   deb_check.sh BUILD_DIR SOURCE_DIR VERSION
# Exits 77 (skipped) on a system without Debian's packaging tools.
set -euo pipefail
build=$1
source=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if command -v dpkg-query >/dev/null 2>&1; then
      echo "FAIL: $tool is missing (scripts/install-deps test installs it)"; exit 1
    fi
    echo "no Debian packaging tools here: skipped"; exit 77
  fi
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/mapedit-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The tools' own scratch files go there too: lintian leaves its database of
# ELF facts (mldbm-elf-XXXXXXXX) in the temporary folder.
export TMPDIR=$tmp
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
deb=$tmp/pkg/mapedit_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp/pkg"; fail "no $(basename "$deb")"; }

# lintian's own verdict: any error fails; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log"; fail "lintian finds errors"; }
cat "$tmp/lintian.log"

# The libraries the programs link, found by dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libpng16 libpugixml libc6; do
  [[ $depends == *"$lib"* ]] || fail "Depends names no $lib"
done

dpkg-deb -x "$deb" "$tmp/root"
for file in usr/bin/mapedit usr/bin/mapedit-render usr/bin/mapedit-tmx usr/bin/mapedit-git \
            usr/share/man/man1/mapedit.1.gz usr/share/man/man1/mapedit-render.1.gz \
            usr/share/man/man1/mapedit-tmx.1.gz usr/share/man/man1/mapedit-git.1.gz \
            usr/bin/mapedit-tiles usr/share/man/man1/mapedit-tiles.1.gz \
            usr/share/doc/mapedit/copyright usr/share/doc/mapedit/changelog.gz; do
  [ -f "$tmp/root/$file" ] || fail "the package holds no /$file"
done

# The installed programs run from the scratch root.
got=$("$tmp/root/usr/bin/mapedit" --version)
[ "$got" = "mapedit $version" ] || fail "installed mapedit --version printed '$got'"
"$tmp/root/usr/bin/mapedit-render" "$source/sample/SAMPLE.MAP" "$tmp/sample.png" \
  --tiles "$source/sample" || fail "installed mapedit-render failed"
"$build/src/mapedit-render" "$source/sample/SAMPLE.MAP" "$tmp/built.png" --tiles "$source/sample"
cmp -s "$tmp/sample.png" "$tmp/built.png" ||
  fail "the installed mapedit-render draws the sample otherwise than the built one"
mkdir "$tmp/tmx" "$tmp/tmx-built"
# What the programs print goes to files of the scratch folder.
"$tmp/root/usr/bin/mapedit-tmx" export "$source/sample/SAMPLE.MAP" "$tmp/tmx/sample.tmx" \
  --tiles "$source/sample" >"$tmp/tmx.out" || fail "installed mapedit-tmx failed"
"$build/src/mapedit-tmx" export "$source/sample/SAMPLE.MAP" "$tmp/tmx-built/sample.tmx" \
  --tiles "$source/sample" >"$tmp/tmx-built.out"
diff -r "$tmp/tmx" "$tmp/tmx-built" >"$tmp/tmx.diff" ||
  fail "the installed mapedit-tmx exports the sample otherwise than the built one"
got=$("$tmp/root/usr/bin/mapedit-git" --version)
[ "$got" = "mapedit-git $version" ] || fail "installed mapedit-git --version printed '$got'"
"$tmp/root/usr/bin/mapedit-git" textconv "$source/sample/SAMPLE.MAP" >"$tmp/cells.txt" ||
  fail "installed mapedit-git failed"
"$build/src/mapedit-git" textconv "$source/sample/SAMPLE.MAP" >"$tmp/cells-built.txt"
cmp -s "$tmp/cells.txt" "$tmp/cells-built.txt" ||
  fail "the installed mapedit-git reads the sample otherwise than the built one"
echo "ok: $(basename "$deb") built, lintian-clean, installed programs run"
