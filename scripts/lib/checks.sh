# shellcheck shell=bash
# Sourced by scripts/check-hostile-input, check-memory and check-drop-down: the real program under
# Xvfb, driven with real X11 input (xdotool), against tests/e2e/check_site on a port of its own.
#
# checks_setup "$@" reads the options both scripts take:
#   --port N         the port the site listens on (17943 by default)
#   --kinovra PATH   the program to check, which must have been built for that port
#                    (-DKINOVRA_SITE_BASE=http://127.0.0.1:N); by default the script builds one
#                    in the build directory
#   --build DIR      where the program and the tools are built: build/checks by default (the
#                    default preset's settings, configured for the port)
# (checks_screen, when set first, is Xvfb's screen, as kinovra_xvfb_start takes it), then builds
# what is missing, makes a directory for the logs and screenshots (OUT when set, kept;
# else a temporary one, removed at the end) and starts Xvfb. Nothing it starts outlives the script.

source scripts/lib/packages.sh
source scripts/lib/xvfb.sh

checks_port=17943
checks_build=build/checks
kinovra=
started=()

checks_setup() {
    while [ $# -gt 0 ]; do
        case $1 in
        --port)
            checks_port=$2
            shift 2
            ;;
        --kinovra)
            kinovra=$(realpath "$2")
            shift 2
            ;;
        --build)
            checks_build=$2
            shift 2
            ;;
        *)
            echo "usage: $0 [--port N] [--kinovra PATH] [--build DIR]" >&2
            exit 2
            ;;
        esac
    done
    kinovra_packages+=(xdotool imagemagick iproute2)
    kinovra_install_packages
    # The tools come from a build of this tree; the program too, unless one is given.
    cmake --preset default -B "$checks_build" \
        -DKINOVRA_SITE_BASE="http://127.0.0.1:$checks_port" >/dev/null
    local targets=(check_site window_point x11_close_window)
    [ -n "$kinovra" ] || targets+=(kinovra)
    cmake --build "$checks_build" -j2 --target "${targets[@]}" >/dev/null
    [ -n "$kinovra" ] || kinovra=$PWD/$checks_build/qt/kinovra
    check_site=$PWD/$checks_build/tests/e2e/check_site
    window_point=$PWD/$checks_build/tests/qt/window_point
    closer=$PWD/$checks_build/tests/qt/x11_close_window
    if [ -n "${OUT:-}" ]; then
        mkdir -p "$OUT"
        dir=$(realpath "$OUT")
    else
        dir=$(mktemp -d)
    fi
    trap checks_cleanup EXIT
    if ss -Hltn "sport = :$checks_port" | grep -q .; then
        echo "something already listens on 127.0.0.1:$checks_port: choose another --port" >&2
        exit 1
    fi
    kinovra_xvfb_start "$dir" "${checks_screen:-}" || {
        echo "Xvfb did not start" >&2
        exit 1
    }
    echo "checking $kinovra on site port $checks_port; logs in $dir"
}

checks_cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    kinovra_xvfb_stop
    [ -n "${OUT:-}" ] || rm -rf "$dir"
}

# wait_for_lines FILE PATTERN COUNT SECONDS: whether FILE gets COUNT lines matching PATTERN
# (grep -E) within SECONDS; tail follows the file as it grows, so nothing is polled.
wait_for_lines() {
    local found
    found=$(grep -E -c -m "$3" -- "$2" \
        < <(exec timeout "$4" tail -n +1 -F "$1" 2>/dev/null)) || true
    [ "$found" -ge "$3" ]
}

# count_lines FILE PATTERN: how many lines of FILE match PATTERN (grep -E).
count_lines() {
    grep -E -c -- "$2" "$1" || true
}

# site_start LOG MODE [ARGUMENT]: check_site on the port, its log in LOG; returns once it listens.
site_start() {
    local log=$1
    shift
    : >"$log"
    "$check_site" "$checks_port" "$@" >>"$log" 2>&1 &
    site_pid=$!
    started+=("$site_pid")
    wait_for_lines "$log" '^listening' 1 60 || {
        echo "check_site $* did not start: $(cat "$log")" >&2
        exit 1
    }
}

site_stop() {
    kill -KILL "$site_pid" 2>/dev/null || true
    wait "$site_pid" 2>/dev/null || true
}

# kinovra_start LOG [COMMAND...]: starts the program (through COMMAND, e.g. prlimit ... --, when
# given), its standard error in LOG; sets kinovra_pid and window, or returns 1 when no window
# appeared within 30 s.
kinovra_start() {
    local log=$1
    shift
    "$@" "$kinovra" 2>"$log" >/dev/null &
    kinovra_pid=$!
    started+=("$kinovra_pid")
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$kinovra_pid" \
        --name '^Kinovra  $' 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    # There is no window manager to give the new window the keyboard focus, as a desktop would.
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
}

# kinovra_end: waits for the program to end and sets status to its exit code (128 + N for
# signal N), or to "running" when it has not ended within 30 s; then it is killed.
# shellcheck disable=SC2034 # status is read by the scripts that source this
kinovra_end() {
    if timeout 30 tail --pid="$kinovra_pid" -f /dev/null; then
        status=0
        wait "$kinovra_pid" 2>/dev/null || status=$?
    else
        status=running
        kill -KILL "$kinovra_pid" 2>/dev/null || true
        wait "$kinovra_pid" 2>/dev/null || true
    fi
}

# kinovra_close: asks the window to close as a window manager does, then kinovra_end.
kinovra_close() {
    "$closer" 'Kinovra  ' 5 "$kinovra_pid" >/dev/null 2>&1 || true
    kinovra_end
}

# point NAME [first-row]: where control NAME (or its first row) lies in the window, "X Y".
point() {
    "$window_point" "$@"
}

# click X Y: a click of the first button at X Y of the window's client area. Input to a window
# that has gone fails quietly: the checks look at what the program did, not at this.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null || true
}

# wheel_down X Y N: N notches of the wheel towards the user, over X Y.
wheel_down() {
    xdotool mousemove --window "$window" "$1" "$2" click --repeat "$3" --delay 30 5 2>/dev/null \
        || true
}

# screenshot FILE: the whole screen as a PNG.
screenshot() {
    import -window root "$1"
}

# The error box: a shown top-level window of the program's captioned with its name alone. The
# main window is left out by its id: xdotool's search by name takes it too.
box_window() {
    xdotool search --onlyvisible --pid "$kinovra_pid" --name '^Kinovra$' 2>/dev/null \
        | grep -v -x -- "$window" | head -n 1 || true
}
