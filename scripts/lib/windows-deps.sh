# shellcheck shell=bash
# Sourced by the scripts: builds the libraries that the Windows build links, static, with the
# MinGW-w64 toolchain, from Debian's source packages, into the prefix build/windows-deps
# (include/, lib/, lib/pkgconfig/, lib/cmake/):
#
#   PCRE2        the 8- and 16-bit libraries, with JIT
#   zlib         the static library alone
#   curl         HTTP only, https through Schannel, zlib; no other protocol or library
#   googletest   gtest and gmock
#   cpp-httplib  compiled into a library of its own, as Debian builds it
#
# They are built once. The prefix's stamp names the versions built and a checksum of this file
# and of the toolchain file; while it matches, kinovra_windows_deps does nothing, and needs no
# network.
#
# The sources come through apt, from a list of deb-src entries of our own under
# build/windows-deps-work made from the suites the machine installs from, so the machine's apt
# setup is left untouched. apt checks every file against the archive's signed indexes.

kinovra_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
kinovra_windows_deps_prefix=$kinovra_root/build/windows-deps
kinovra_windows_toolchain=$kinovra_root/cmake/toolchains/mingw-w64-x86_64.cmake

kinovra_windows_deps() {
    local prefix=$kinovra_windows_deps_prefix
    local work=$kinovra_root/build/windows-deps-work
    local stamp=$prefix/versions recipe
    recipe="recipe $(cat "${BASH_SOURCE[0]}" "$kinovra_windows_toolchain" | sha256sum | cut -d' ' -f1)"
    if [ -f "$stamp" ] && grep -qxF "$recipe" "$stamp"; then
        echo "Windows libraries: built before ($(grep -v '^recipe ' "$stamp" | paste -sd' '))"
        return 0
    fi

    rm -rf "$prefix" "$work"
    mkdir -p "$prefix" "$work/src"
    _kinovra_fetch_sources "$work" || {
        echo "Windows libraries: fetching Debian's sources failed; the log is $work/fetch.log" >&2
        return 1
    }

    local versions=()
    # PCRE2_STATIC_CFLAG makes the .pc files say -DPCRE2_STATIC, which the static library's users
    # need, as those of an autotools build do; its CMake project leaves the flag empty.
    _kinovra_dep pcre2 "$work" versions -DBUILD_STATIC_LIBS=ON \
        -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF \
        -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON \
        -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
        -DPCRE2_STATIC_CFLAG=-DPCRE2_STATIC || return 1
    _kinovra_dep zlib "$work" versions || return 1
    # curl's exported CMake package, which find_package(CURL) prefers, carries CURL_STATICLIB and
    # the Windows libraries it needs. Debian's last two patches rename the library for its GnuTLS
    # and NSS flavours, in the autotools files only: the CMake build does not read them.
    _kinovra_dep curl "$work" versions -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
        -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
        -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
        -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
        || return 1
    _kinovra_dep googletest "$work" versions -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON || return 1
    # Its header holds the whole library: compiled into every file of ours that includes it, it
    # would cost the build minutes. Split (by python3) into a header and a library, it costs one
    # file's compile, here.
    _kinovra_dep cpp-httplib "$work" versions -DHTTPLIB_COMPILE=ON \
        -DHTTPLIB_USE_OPENSSL_IF_AVAILABLE=OFF -DHTTPLIB_USE_ZLIB_IF_AVAILABLE=OFF \
        -DHTTPLIB_USE_BROTLI_IF_AVAILABLE=OFF || return 1

    printf '%s\n' "${versions[@]}" "$recipe" >"$stamp"
}

# The Debian suites this machine installs from (its release and release-updates), written as a
# deb-src list into work/apt, and the five source packages fetched and unpacked (Debian's
# patches applied) into work/src.
_kinovra_fetch_sources() {
    local work=$1 apt=$1/apt codename
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt/lists/partial" "$apt/sources.list.d"
    : >"$apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d" -o "Dir::State::Lists=$apt/lists")
    # The machine's own entries, read from what apt would fetch for them.
    apt-get -o "Dir::State::Lists=$apt/lists" update --print-uris 2>/dev/null \
        | sed -n "s|^'\([^']*\)/dists/\([^/']*\)/InRelease'.*|\1 \2|p" \
        | awk -v release="$codename" '$2 == release || $2 == release "-updates" {
              print "deb-src " $1 " " $2 " main" }' \
        | sort -u >"$apt/sources.list.d/kinovra-windows-deps.list"
    if [ ! -s "$apt/sources.list.d/kinovra-windows-deps.list" ]; then
        echo "Windows libraries: no Debian $codename suite in the machine's apt sources" >&2
        return 1
    fi
    # Without --error-on=any an index that cannot be fetched is only a warning.
    _kinovra_quietly "$work/fetch.log" apt-get -q "${options[@]}" update --error-on=any ||
        return 1
    (cd "$work/src" && _kinovra_quietly "$work/fetch.log" \
        apt-get -q "${options[@]}" source --only-source pcre2 zlib curl googletest cpp-httplib)
}

# _kinovra_dep NAME WORK VERSIONS [CMAKE ARGS...]: builds and installs one package, adds
# "NAME VERSION" to the array named VERSIONS and says how long it took.
_kinovra_dep() {
    local name=$1 work=$2 prefix=$kinovra_windows_deps_prefix
    local -n built=$3
    shift 3
    local source version started=$SECONDS
    source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)
    version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
    local log=$work/$name.log binary=$work/build/$name
    case $name in
    zlib)
        # zlib's CMake project always builds a DLL beside the archive, which the link would then
        # prefer: only the archive is built and installed, under the name every consumer asks for.
        _kinovra_configure "$log" "$source" "$binary" &&
            _kinovra_quietly "$log" cmake --build "$binary" --target zlibstatic --parallel 2 &&
            install -D -m 644 "$binary/libzlibstatic.a" "$prefix/lib/libz.a" &&
            install -m 644 "$source/zlib.h" "$binary/zconf.h" "$prefix/include/"
        ;;
    cpp-httplib)
        _kinovra_install "$log" "$source" "$binary" "$@" &&
            _kinovra_httplib_pc "$version" >"$prefix/lib/pkgconfig/cpp-httplib.pc"
        ;;
    *)
        _kinovra_install "$log" "$source" "$binary" "$@"
        ;;
    esac || {
        echo "Windows libraries: building $name $version failed; its log is $log" >&2
        return 1
    }
    built+=("$name $version")
    echo "Windows libraries: $name $version built in $((SECONDS - started)) s"
}

# _kinovra_configure LOG SOURCE BINARY [CMAKE ARGS...]: configures a CMake project for Windows,
# static, to be installed into the prefix.
_kinovra_configure() {
    local log=$1 source=$2 binary=$3
    shift 3
    _kinovra_quietly "$log" cmake -S "$source" -B "$binary" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$kinovra_windows_toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$kinovra_windows_deps_prefix" \
        -DCMAKE_PREFIX_PATH="$kinovra_windows_deps_prefix" -DBUILD_SHARED_LIBS=OFF "$@"
}

# _kinovra_install LOG SOURCE BINARY [CMAKE ARGS...]: configures, builds and installs it.
_kinovra_install() {
    _kinovra_configure "$@" &&
        _kinovra_quietly "$1" cmake --build "$3" --parallel 2 &&
        _kinovra_quietly "$1" cmake --install "$3"
}

# Upstream's CMake project installs a CMake package alone; the build finds the library through
# pkg-config, as on Linux, under Debian's name.
_kinovra_httplib_pc() {
    cat <<EOF
prefix=$kinovra_windows_deps_prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client library
Version: ${1%%+*}
Libs: -L\${libdir} -lhttplib -lws2_32
Cflags: -I\${includedir}
EOF
}

# _kinovra_quietly LOG COMMAND...: runs COMMAND with its output appended to LOG, and shows the
# end of LOG when it fails.
_kinovra_quietly() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        return 1
    fi
}
