#!/usr/bin/env bash
# Re-makes docs/screenshot.png: the window under a virtual display, with the simulated device
# streaming measurements into it. Needs xvfb and imagemagick (apt-get install xvfb imagemagick).
set -euo pipefail
cd "$(dirname "$0")/../.."

program=build/src/app/uacurrent
simulator=build/tools/devsim/uacurrent-devsim
[ -x "$program" ] && [ -x "$simulator" ] || cmake --build build --target uacurrent uacurrent-devsim

# A short home folder, so the log path fits its box in the picture.
work=$(mktemp -d /tmp/uacXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/ports"

"$simulator" --dir "$work/ports" --port COM1 --rate 4 --seed 5 >/dev/null &
for _ in $(seq 50); do [ -e "$work/ports/COM1" ] && break; sleep 0.1; done

HOME="$work" UACURRENT_PORTS="$work/ports" xvfb-run -a -s "-screen 0 480x480x24" \
    bash -c "\"$program\" --port COM1 & sleep 6; import -window root \"$work/screen.png\"; kill %1"

# The virtual display has no window manager: the window stands alone on black.
convert "$work/screen.png" -trim +repage docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"
