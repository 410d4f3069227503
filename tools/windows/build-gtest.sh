#!/usr/bin/env bash
# Builds Debian's googletest source (/usr/src/googletest) for 64-bit Windows with mingw-w64 and prints the
# install prefix; cached like Qt's build, under the key of the googletest package, the compiler and flags.
set -euo pipefail
source "$(dirname "$0")/common.sh"

Flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON)
Key=$( { dpkg-query -W -f='${Package} ${Version}\n' googletest; compiler_version; printf '%s\n' "${Flags[@]}"
         toolchain_settings; } | build_key)
Prefix=$Cache/gtest-mingw-$Key
if [ -f "$Prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "$Prefix"
    exit 0
fi

drop_stale gtest-mingw-$Key
Work=$Cache/gtest-mingw-$Key.tmp.$$
rm -rf "$Work"
trap 'rm -rf "$Work"' EXIT
trap 'exit 1' INT TERM HUP
echo "building googletest for Windows into $Prefix" >&2
cmake -S /usr/src/googletest -B "$Work/build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$Toolchain" \
    -DCMAKE_INSTALL_PREFIX="$Work/prefix" "${Flags[@]}" >"$Work.log" 2>&1 &&
    cmake --build "$Work/build" --parallel "${JOBS:-4}" >>"$Work.log" 2>&1 &&
    cmake --install "$Work/build" >>"$Work.log" 2>&1 || { tail -n 40 "$Work.log" >&2; rm -f "$Work.log"; exit 1; }
rm -f "$Work.log"
mv "$Work/prefix" "$Prefix"
echo "$Prefix"
