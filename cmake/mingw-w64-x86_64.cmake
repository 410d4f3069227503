# Cross-compiling for 64-bit Windows with Debian's mingw-w64 in its POSIX-threads flavour (std::thread and
# std::mutex need it). Used for Qt's own build and, through windows-toolchain.cmake, for ours.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${MingwTriple}-windres)

# Headers and libraries come from the mingw tree and the prefixes added to it, never from the build machine;
# programs (moc, the host Qt's tools) do come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
