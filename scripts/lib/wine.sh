# shellcheck shell=bash
# Sourced by the scripts: the Wine prefix in which a Windows build's executables run (the one
# its toolchain's emulator names, cmake/toolchains/wine-env), and its server, kept running while
# they run so that each start takes a fraction of a second instead of seconds.

kinovra_wine_env=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/toolchains/wine-env

# kinovra_wine_start PREFIX: makes the prefix when it has not been made (wineboot -i, some ten
# seconds) and starts its server, which runs until kinovra_wine_stop PREFIX, with Wine's own
# services.
kinovra_wine_start() {
    local prefix=$1
    # Wine writes the registry when its server ends: a prefix without it was never finished.
    if [ ! -f "$prefix/system.reg" ]; then
        echo "Wine: making the prefix $prefix"
        mkdir -p "$(dirname "$prefix")"
        if ! "$kinovra_wine_env" "$prefix" wineboot -i >"$prefix.log" 2>&1 ||
            ! "$kinovra_wine_env" "$prefix" wineserver -w; then
            cat "$prefix.log" >&2
            return 1
        fi
    fi
    "$kinovra_wine_env" "$prefix" wineserver -p
    # The services start with the first program run and live as long as the server. Started by a
    # build step or a test, they would inherit its output and hold it open: ninja and ctest
    # would wait for its end as long as the server runs.
    "$kinovra_wine_env" "$prefix" wineboot </dev/null >/dev/null 2>&1
}

# kinovra_wine_stop PREFIX: ends the prefix's server and every Wine process of it, and waits
# until they have ended.
kinovra_wine_stop() {
    "$kinovra_wine_env" "$1" wineserver -k 2>/dev/null || true
    "$kinovra_wine_env" "$1" wineserver -w 2>/dev/null || true
}
