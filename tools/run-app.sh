#!/usr/bin/env bash
# Starts the program; on a machine without a display it starts it on a virtual display and
# writes a screenshot of the window once the page has loaded (or failed to load).
set -euo pipefail
program=${1:?program}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi
echo "No display: the app is placed on a virtual display (Xvfb) until it closes, see below."
exec python3 "$(dirname "$0")/headless_run.py" "$program"
