# Shared by the scripts that build the Windows dependencies: where the cache is, and how a build is made
# into a temporary folder and renamed into place, so that a killed build is never taken for a finished one.
Here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
Root=$(cd "$Here/../.." && pwd)
Cache=${XDG_CACHE_HOME:-$HOME/.cache}/corvala-options
Toolchain=$Root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$Cache"

compiler_version() {
    x86_64-w64-mingw32-g++-posix --version | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
}

# The toolchain as the compiler sees it: a changed comment is no reason for a new build.
toolchain_settings() { grep -v -E '^[[:space:]]*(#|$)' "$Toolchain"; }

# The key of a build: a short hash of everything that changes what it makes (given on standard input).
build_key() { sha256sum | cut -c1-16; }

# Drops the temporary folders of builds whose process is gone.
drop_stale() {
    local dir pid
    for dir in "$Cache/$1"-*.tmp.*; do
        [ -d "$dir" ] || continue
        pid=${dir##*.tmp.}
        kill -0 "$pid" 2>/dev/null || rm -rf "$dir"
    done
}
