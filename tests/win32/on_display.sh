#!/bin/sh
# on_display.sh WINE-ENV PREFIX WINE EXE [ARG...]: runs a test executable that shows windows under
# Wine, on the caller's X display or, when there is none, on an Xvfb of its own while it runs.
# The first run makes Wine's windows unmanaged in the prefix: with no window manager on the
# display, Wine would wait 2 s for one at every hide of a managed window, and draw no title bar.
set -eu
wine_env=$1
prefix=$2
here=$(dirname "$0")
if [ ! -f "$prefix/kinovra-unmanaged" ]; then
    "$wine_env" "$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >/dev/null 2>&1
    touch "$prefix/kinovra-unmanaged"
fi
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
# shellcheck source=scripts/lib/xvfb.sh
. "$here/../../scripts/lib/xvfb.sh"
work=$(mktemp -d)
if ! kinovra_xvfb_start "$work"; then
    cat "$work/xvfb.log" >&2
    rm -rf "$work"
    exit 1
fi
status=0
"$@" || status=$?
kinovra_xvfb_stop
rm -rf "$work"
exit "$status"
