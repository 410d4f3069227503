#!/usr/bin/env bash
# Cross-builds Debian's own qt6-base source for 64-bit Windows with mingw-w64 and prints the install prefix.
# The result is cached under the key of the source version, the compiler and the configure flags; a cached
# prefix is reused as it is. JOBS sets the build's parallelism (default: 8).
set -euo pipefail
source "$(dirname "$0")/common.sh"

# The source must be the version of the host Qt whose tools (moc, rcc, uic) the build runs.
Version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
UpstreamVersion=${Version%-*}
UpstreamVersion=${UpstreamVersion%%+*}

Flags=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    # Turning the opengl feature off alone leaves dynamic OpenGL on.
    -DINPUT_opengl=no
    # Debian's source has no tablet headers.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF
    -DFEATURE_fontconfig=OFF -DFEATURE_pkg_config=OFF -DFEATURE_zstd=OFF
    # Qt's bundled third-party code, not the build machine's.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
)

Key=$( { echo "qt6-base $Version"; compiler_version; printf '%s\n' "${Flags[@]}"; toolchain_settings; } | build_key)
Prefix=$Cache/qt-mingw-$Key
if [ -f "$Prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "$Prefix"
    exit 0
fi

drop_stale qt-mingw-$Key
Work=$Cache/qt-mingw-$Key.tmp.$$
rm -rf "$Work"
mkdir -p "$Work"/apt/lists/partial "$Work"/apt/cache/archives/partial "$Work"/src
trap 'rm -rf "$Work"' EXIT
trap 'exit 1' INT TERM HUP

# A source list of our own for the same mirrors and suites as the system's, so the system's apt set-up stays
# as it is. Both the one-line and the deb822 forms are read.
system_sources() {
    local file
    [ -f /etc/apt/sources.list ] &&
        awk '$1 == "deb" { sub(/^deb /, "deb-src "); print }' /etc/apt/sources.list
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "") {
                    n = split(uris, u, " "); m = split(suites, s, " ")
                    for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                        printf "deb-src %s%s %s %s\n", signed, u[i], s[j], components
                }
                types = uris = suites = components = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
            key == "types:" { types = $0 }
            key == "uris:" { uris = $0 }
            key == "suites:" { suites = $0 }
            key == "components:" { components = $0 }
            key == "signed-by:" { signed = "[signed-by=" $0 "] " }
            END { flush() }
        ' "$file"
    done
}
system_sources | grep -E ' https?://[^ ]*debian' >"$Work/apt/sources.list" || true
[ -s "$Work/apt/sources.list" ] || { echo "no Debian mirror found in the system's apt sources" >&2; exit 1; }

Apt=(-o Dir::Etc::SourceList="$Work/apt/sources.list" -o Dir::Etc::SourceParts=-
     -o Dir::State::Lists="$Work/apt/lists" -o Dir::Cache="$Work/apt/cache"
     -o APT::Sandbox::User="$(id -un)")
echo "fetching qt6-base $Version" >&2
apt-get "${Apt[@]}" -qq update >&2
(cd "$Work/src" && apt-get "${Apt[@]}" -qq source "qt6-base=$Version" >&2)
Source=$(find "$Work/src" -mindepth 1 -maxdepth 1 -type d -name "qt6-base-*" | head -n 1)
[ -n "$Source" ] || { echo "the qt6-base source did not unpack" >&2; exit 1; }

echo "building Qt $UpstreamVersion for Windows into $Prefix" >&2
# Nothing of the build machine's pkg-config set-up may leak into a Windows build.
export PKG_CONFIG_LIBDIR=/nonexistent PKG_CONFIG_PATH=
cmake -S "$Source" -B "$Work/build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$Toolchain" \
    -DCMAKE_INSTALL_PREFIX="$Work/prefix" "${Flags[@]}" >"$Work/configure.log" 2>&1 ||
    { tail -n 40 "$Work/configure.log" >&2; exit 1; }
cmake --build "$Work/build" --parallel "${JOBS:-8}" >"$Work/build.log" 2>&1 ||
    { tail -n 40 "$Work/build.log" >&2; exit 1; }
cmake --install "$Work/build" >"$Work/install.log" 2>&1 || { tail -n 40 "$Work/install.log" >&2; exit 1; }

# The install prefix is written into Qt's CMake files as it was built; it stays valid after the rename
# because Qt's package files find their prefix relative to themselves.
mv "$Work/prefix" "$Prefix"
echo "$Prefix"
