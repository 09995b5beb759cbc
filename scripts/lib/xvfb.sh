# shellcheck shell=sh
# Sourced by the scripts and tests that need an X display of their own; plain sh, so that bash
# and sh scripts share it.
#
# kinovra_xvfb_start DIR [SCREEN]: starts Xvfb on a free display (SCREEN as Xvfb's -screen 0 takes
# it, 1024x768x24 by default), exports DISPLAY for it and unsets WAYLAND_DISPLAY and
# QT_QPA_PLATFORM, so that the programs started after it open their windows there. DIR is a
# directory of the caller's; Xvfb's output goes to DIR/xvfb.log. Returns 1 when Xvfb did not
# start. Call it in the script's own shell, not in a subshell, a pipeline or $(...): Xvfb ends
# with the shell that started it, however that shell ends, so no trap is needed to stop it.
# kinovra_xvfb_stop: ends Xvfb now and waits until it has ended.

kinovra_xvfb_pid=

kinovra_xvfb_start() {
    kinovra_xvfb_number=
    rm -f "$1/display"
    mkfifo "$1/display" || return 1
    # Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
    # Its parent is this shell, whose end sends it SIGTERM (the parent-death signal).
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 "${2:-1024x768x24}" -nolisten tcp \
        3>"$1/display" >"$1/xvfb.log" 2>&1 &
    kinovra_xvfb_pid=$!
    # An Xvfb that cannot start closes the pipe unwritten: the read ends with nothing.
    read -r kinovra_xvfb_number <"$1/display" || true
    rm -f "$1/display"
    if [ -z "$kinovra_xvfb_number" ]; then
        kinovra_xvfb_stop
        return 1
    fi
    DISPLAY=":$kinovra_xvfb_number"
    export DISPLAY
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

kinovra_xvfb_stop() {
    [ -n "$kinovra_xvfb_pid" ] || return 0
    kill "$kinovra_xvfb_pid" 2>/dev/null || true
    wait "$kinovra_xvfb_pid" 2>/dev/null || true
    kinovra_xvfb_pid=
}
