# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 GCC. Only the posix thread model
# gives std::thread and std::mutex, so the -posix compilers are named.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries, headers and packages come from MinGW's own tree and from the prefixes the build is
# given in CMAKE_PREFIX_PATH (the Windows libraries built for it), never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise: FindPkgConfig adds CMAKE_PREFIX_PATH's lib/pkgconfig to its search, and
# this keeps the machine's own .pc files out of it.
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)

# Windows executables run on this machine (the tests, by ctest) run under Wine, in a prefix of
# the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-env ${CMAKE_BINARY_DIR}/wine wine)
