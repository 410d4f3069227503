# The Windows build: mingw-w64 with the Qt and googletest that tools/windows/ cross-builds, the tests run
# under wine. The two prefixes come from CORVALA_WINDOWS_QT and CORVALA_WINDOWS_GTEST (cache or
# environment); tools/windows/build.sh sets them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

foreach(Prefix CORVALA_WINDOWS_QT CORVALA_WINDOWS_GTEST)
    if(NOT ${Prefix} AND DEFINED ENV{${Prefix}})
        set(${Prefix} $ENV{${Prefix}})
    endif()
endforeach()
if(NOT CORVALA_WINDOWS_QT)
    message(FATAL_ERROR "CORVALA_WINDOWS_QT names no Qt built for Windows: run tools/windows/build.sh")
endif()
# The checks CMake compiles on its own see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVALA_WINDOWS_QT CORVALA_WINDOWS_GTEST)
list(APPEND CMAKE_FIND_ROOT_PATH ${CORVALA_WINDOWS_QT} ${CORVALA_WINDOWS_GTEST})

# moc, rcc and uic are the build machine's own, of the same Qt version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
