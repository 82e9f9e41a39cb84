#!/usr/bin/env bash
# uac_start_simulator fails when the device's port does not come, whether the simulator hangs
# or ends at once, and leaves no simulator running; with the real simulator it succeeds.
# Usage: check_simulator_start.sh SETUP_SH DEVSIM SCRATCH_DIR
set -uo pipefail
setup=$1 devsim=$2 scratch=$3

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
source "$setup"
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

# A simulator that never makes its port, and one that ends at once.
printf '#!/bin/sh\nexec sleep 60\n' >"$scratch/hangs"
printf '#!/bin/sh\nexit 3\n' >"$scratch/ends"
chmod +x "$scratch/hangs" "$scratch/ends"
for fake in hangs ends; do
    uac_devsim="$scratch/$fake"
    if uac_start_simulator "$scratch/ports-$fake" 2>"$scratch/said-$fake"; then
        fail "a simulator that $fake without a port counted as started"
    fi
    grep -q "COM1" "$scratch/said-$fake" || fail "nothing said when the simulator $fake: $(cat "$scratch/said-$fake")"
    if kill -0 "$uac_simulator_pid" 2>/dev/null; then fail "the simulator that $fake was left running"; fi
done

uac_devsim="$devsim"
uac_start_simulator "$scratch/ports" --rate 5 || fail "the real simulator did not start"
[ -e "$scratch/ports/COM1" ] || fail "no port after a start that worked"
kill "$uac_simulator_pid"
wait "$uac_simulator_pid" 2>/dev/null
rm -rf "$scratch"
echo "simulator start ok"
