#!/usr/bin/env bash
# A build folder configured for another checkout (a copied clone) is made anew with a message;
# one configured for this checkout is kept.
# Usage: check_foreign_build.sh SETUP_SH SCRATCH_DIR
set -euo pipefail
setup=$1 scratch=$2

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/original" "$scratch/copy/build"
cd "$scratch/copy"
source "$setup"

cache() { printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$1" >build/CMakeCache.txt; touch build/object.o; }

cache "$scratch/original"
said=$(uac_forget_foreign_build build)
[ ! -e build ] || fail "the other checkout's build folder is still there"
grep -qF "configured for $scratch/original, not for $scratch/copy" <<<"$said" \
    || fail "no message naming both checkouts: '$said'"

mkdir -p build
cache "$scratch/copy/."
said=$(uac_forget_foreign_build build)
[ -f build/object.o ] || fail "this checkout's own build folder was removed"
[ -z "$said" ] || fail "a message for this checkout's own build folder: '$said'"
rm -rf "$scratch"
echo "foreign build folder ok"
