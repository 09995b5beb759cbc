#!/bin/sh
# xvfb_close_test.sh KINOVRA CLOSER: runs kinovra on a display of its own, closes its window the
# way a window manager does, and expects the program to end normally (exit code 0).
set -u
kinovra=$1
closer=$2
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/../../scripts/lib/xvfb.sh"

dir=$(mktemp -d)
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    kinovra_xvfb_stop
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$dir"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}

kinovra_xvfb_start "$dir" || fail "Xvfb did not start"

"$kinovra" >"$dir/kinovra.log" 2>&1 &
app=$!
"$closer" "Kinovra  " 30 "$app" >"$dir/closer.log" 2>&1 || fail "window not found"

wait "$app"
status=$?
app=
[ "$status" -eq 0 ] || fail "kinovra ended with exit code $status"
echo "kinovra ended with exit code 0 after the window was closed"
