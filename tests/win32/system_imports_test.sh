#!/bin/sh
# system_imports_test.sh OBJDUMP EXE: the executable imports the system's libraries only, so that
# it runs as it is copied, with nothing beside it.
set -eu
objdump=$1
exe=$2
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
status=0
for dll in $imports; do
    case $dll in
    advapi32.dll | bcrypt.dll | comctl32.dll | crypt32.dll | gdi32.dll | kernel32.dll | \
        msvcrt.dll | user32.dll | ws2_32.dll) ;;
    *)
        echo "$exe imports $dll, which is not one of the system's libraries"
        status=1
        ;;
    esac
done
[ -n "$imports" ] || { echo "no imports read from $exe"; status=1; }
exit "$status"
