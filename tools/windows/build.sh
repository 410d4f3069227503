#!/usr/bin/env bash
# The Windows build from a fresh Debian 12: installs what it needs, cross-builds Qt and googletest the first
# time (cached after), builds the editor and the tool into build/windows/deploy and runs the tests under
# wine. "build.sh package" packs that folder into an installer and a zip instead of running the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."

# fonts-wine: wine's own fonts, which wine64 only recommends, for the window's text under wine.
Packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine64 fonts-wine nsis dpkg-dev xz-utils perl python3
          qt6-base-dev qt6-base-dev-tools googletest fp-utils)
Missing=()
for Package in "${Packages[@]}"; do
    dpkg-query -W -f='${Status}' "$Package" 2>/dev/null | grep -q "install ok installed" || Missing+=("$Package")
done
if [ ${#Missing[@]} -gt 0 ]; then
    Sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $Sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $Sudo apt-get install -y -qq --no-install-recommends "${Missing[@]}"
fi

CORVALA_WINDOWS_QT=$(tools/windows/build-qt.sh)
CORVALA_WINDOWS_GTEST=$(tools/windows/build-gtest.sh)
export CORVALA_WINDOWS_QT CORVALA_WINDOWS_GTEST
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [ "${1:-}" = package ]; then
    cmake --preset windows
    cmake --build --preset windows
    cpack --preset windows
else
    cmake --workflow --preset windows
fi
