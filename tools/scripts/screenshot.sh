#!/usr/bin/env bash
# Re-makes docs/screenshot.png (the main window) and docs/monitor.png (the main window with the
# monitor beside it) under a virtual display, with the simulated device streaming measurements
# into them. Needs xvfb and imagemagick (apt-get install xvfb imagemagick).
set -euo pipefail
cd "$(dirname "$0")/../.."

source tools/scripts/setup.sh
uac_build uacurrent uacurrent-devsim >/dev/null

# A short home folder, so the log path fits its box in the picture; the monitor's remembered
# place lives there too, so it opens where it opens for a new user. The program keeps
# 5290.ini in its own folder, so it runs as a copy there, never leaving one in the build.
work=$(mktemp -d /tmp/uacXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin"
program="$work/bin/uacurrent"

# shoot PICTURE SCREEN SECONDS RATE PROGRAM-ARGUMENTS...
shoot() {
    local picture="$1" screen="$2" seconds="$3" rate="$4"
    shift 4
    rm -rf "$work/ports" "$work/.config" "$work/bin/5290.ini"
    cp -f build/src/app/uacurrent "$program"
    uac_start_simulator "$work/ports" --rate "$rate" --seed 5 >/dev/null
    HOME="$work" XDG_CONFIG_HOME="$work/.config" UACURRENT_PORTS="$work/ports" \
        xvfb-run -a -s "-screen 0 ${screen}x24" \
        bash -c "\"$program\" $* & sleep $seconds; import -window root \"$work/screen.png\"; kill %1"
    kill "$uac_simulator_pid" 2>/dev/null || true
    wait "$uac_simulator_pid" 2>/dev/null || true
    # The virtual display has no window manager: the windows stand alone on black.
    convert "$work/screen.png" -trim +repage "$picture"
    echo "$picture: $(identify -format '%wx%h' "$picture")"
}

shoot docs/screenshot.png 480x480 6 4 --port COM1
# The two windows side by side, as the demo opens them on a common screen.
shoot docs/monitor.png 1600x1000 12 20 --port COM1 --monitor
