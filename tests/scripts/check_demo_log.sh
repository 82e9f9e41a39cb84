#!/usr/bin/env bash
# The demo keeps to its own folder: it logs there, and the operator's home (log, settings,
# journal) is left untouched.
# Usage: check_demo_log.sh SETUP_SH PROGRAM DEVSIM SCRATCH_DIR
set -euo pipefail
setup=$1 program=$2 devsim=$3 scratch=$4

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/operator"
source "$setup"
unset XDG_CONFIG_HOME XDG_DATA_HOME
export HOME="$scratch/operator" QT_QPA_PLATFORM=offscreen uac_devsim="$devsim"

(uac_run_demo "$program" "$scratch/demo" --port COM1 >"$scratch/said" 2>&1) &
demo=$!
log="$scratch/demo/home/CurrentData.csv"
for _ in $(seq 300); do
    [ -f "$log" ] && [ "$(wc -l <"$log")" -ge 3 ] && break
    sleep 0.1
done
pkill -TERM -f "^$scratch/demo/bin/uacurrent" || true
wait "$demo" || true

[ -f "$log" ] && [ "$(wc -l <"$log")" -ge 3 ] || fail "the demo logged nothing into $log: $(cat "$scratch/said")"
grep -qE '^0x[0-9A-F]{4},' "$log" || fail "no measurement in the demo's log: $(head -n 3 "$log")"
[ -z "$(find "$scratch/operator" -mindepth 1)" ] \
    || fail "the demo wrote into the operator's home: $(find "$scratch/operator" -mindepth 1)"
grep -qF "$log" "$scratch/said" || fail "the demo did not say where it logs: $(cat "$scratch/said")"
if pgrep -f -- "--dir $scratch/demo/ports" >/dev/null; then fail "the simulator outlived the demo"; fi
rm -rf "$scratch"
echo "demo log ok"
