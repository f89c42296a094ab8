#!/usr/bin/env bash
# scripts/install-deps on a system without apt: it looks for the programs and
# libraries themselves and names what is missing, with the Debian name beside.
# The system without apt is a PATH of the programs the list names (and a few
# more the script uses) linked in a temp folder, and pkg-config's search path
# pointed at a temp folder of .pc files.
#   install_deps_check.sh SOURCE_DIR
set -euo pipefail
source=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/mapedit-deps.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$tmp/bin" "$tmp/pc"
for tool in bash cat grep dirname id; do
  ln -s "$(command -v "$tool")" "$tmp/bin/$tool"
done
# Every program and library packages-run.txt names is there, but ninja and SDL2.
checks=$(grep -v -E '^\s*(#|$)' "$source/scripts/packages-run.txt" | awk '{for (i = 2; i <= NF; ++i) print $i}')
for check in $checks; do
  case "$check" in
    cmd:ninja) ;;
    cmd:*) ln -s "$(command -v "${check#cmd:}")" "$tmp/bin/${check#cmd:}" ;;
    pc:sdl2) ;;
    pc:*) printf 'Name: %s\nDescription: test\nVersion: 1\n' "${check#pc:}" >"$tmp/pc/${check#pc:}.pc" ;;
  esac
done
run() { PATH=$tmp/bin PKG_CONFIG_LIBDIR=$tmp/pc PKG_CONFIG_PATH= bash "$source/scripts/install-deps" "$@"; }

status=0
out=$(run run 2>&1) || status=$?
echo "$out"
[ $status -eq 1 ] || fail "exit status $status, not 1, with ninja and SDL2 missing"
[[ $out == *"no apt"* ]] || fail "does not say that there is no apt"
[[ $out == *"ninja (Debian: ninja-build)"* ]] || fail "does not name ninja"
[[ $out == *"sdl2"*"libsdl2-dev"* ]] || fail "does not name SDL2"
[ "$(grep -c '^  ' <<<"$out")" -eq 2 ] || fail "names more than ninja and SDL2"
[[ $out != *"dpkg"* ]] || fail "speaks of dpkg"

# With everything there it says nothing and succeeds.
ln -s "$(command -v ninja)" "$tmp/bin/ninja"
printf 'Name: sdl2\nDescription: test\nVersion: 2.26\n' >"$tmp/pc/sdl2.pc"
out=$(run run 2>&1) || fail "fails with everything there: $out"
[ -z "$out" ] || fail "prints '$out' with everything there"
echo "ok"
