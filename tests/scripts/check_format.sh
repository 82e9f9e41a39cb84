#!/usr/bin/env bash
# Every C++ file of the project is laid out as .clang-format says, so that a change shows only
# what it changes. Names the files that are not, and the command that lays them out.
# Usage: check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -d '' files < <(find src tests tools bench -name '*.cpp' -print0 -o -name '*.h' -print0 | sort -z)
# One run for all files: a run each took longer than the rest of the check.
if ! said=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    unformatted=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$said" | sort -u)
    [ -n "$unformatted" ] || { echo "$said"; exit 1; }
    echo "Not laid out as .clang-format says; run: clang-format -i" $unformatted
    exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
