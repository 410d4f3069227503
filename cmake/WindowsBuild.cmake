# What a Windows build adds: the programs' resources (icon, version, manifest), the folder that runs as it
# is on a Windows machine (programs, help, DLLs and plugins side by side), its installer or zip, and wine to
# run the tests.

# The mingw runtime the compiler's code and Qt's DLLs load.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE StdcxxDll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(MingwRuntime ${StdcxxDll} DIRECTORY)
find_file(WinpthreadDll libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib REQUIRED)
set(CORVALA_RUNTIME_DLLS ${MingwRuntime}/libstdc++-6.dll ${MingwRuntime}/libgcc_s_seh-1.dll ${WinpthreadDll})
foreach(Dll ${CORVALA_RUNTIME_DLLS})
    if(NOT EXISTS ${Dll})
        message(FATAL_ERROR "The mingw runtime DLL ${Dll} is missing")
    endif()
endforeach()

# Tests and the programs of the build tree run under wine in a prefix of the build's own; the tests are
# listed when they are run, since listing them runs them.
get_filename_component(WinpthreadFolder ${WinpthreadDll} DIRECTORY)
set(WineDllFolders ${CORVALA_WINDOWS_QT}/bin ${MingwRuntime} ${WinpthreadFolder})
list(JOIN WineDllFolders ":" WineDllFolders)
set(CORVALA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/tools/windows/run-under-wine.sh
    ${CORVALA_WINEPREFIX} ${WineDllFolders})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
add_custom_command(
    OUTPUT ${CORVALA_WINEPREFIX}/system.reg
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${CORVALA_WINEPREFIX} /usr/lib/wine/wineserver --wait
    COMMENT "Making the wine prefix the tests run in"
    VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${CORVALA_WINEPREFIX}/system.reg)

# Icon, version and manifest of a program. The editor's icon is made from the same pictures as on Linux.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(IconFile ${CMAKE_BINARY_DIR}/windows/CorvalaOptions.ico)
set(IconSizes 16 24 32 48)
list(TRANSFORM IconSizes REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/dist/icons/org.tarnwick.CorvalaOptions-\\1.png"
     OUTPUT_VARIABLE IconPngs)
add_custom_command(
    OUTPUT ${IconFile}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/windows/png2ico.py ${IconFile} ${IconPngs}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/windows/png2ico.py ${IconPngs}
    VERBATIM)
add_custom_target(windows_icon DEPENDS ${IconFile})

function(corvala_windows_program Target Description)
    set(CORVALA_RC_NAME ${Target})
    set(CORVALA_RC_DESCRIPTION ${Description})
    set(CORVALA_RC_MANIFEST ${CMAKE_BINARY_DIR}/windows/${Target}.manifest)
    set(CORVALA_RC_ICON "")
    if(ARGN STREQUAL "ICON")
        set(CORVALA_RC_ICON "1 ICON \"${IconFile}\"")
        add_dependencies(${Target} windows_icon)
        set_property(SOURCE ${CMAKE_BINARY_DIR}/windows/${Target}.rc APPEND PROPERTY OBJECT_DEPENDS ${IconFile})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${CORVALA_RC_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${CMAKE_BINARY_DIR}/windows/${Target}.rc @ONLY)
    target_sources(${Target} PRIVATE ${CMAKE_BINARY_DIR}/windows/${Target}.rc)
endfunction()

# The folder a Windows machine runs the programs from: what the install puts together, made by the build.
set(DeployFolder ${CMAKE_BINARY_DIR}/deploy)
# The DLLs come with their symbols (the C++ runtime alone is 23 MB); a stripped install, as the deploy folder
# and the packages are, strips them as it strips the programs.
function(corvala_install_dlls Component Destination)
    install(FILES ${ARGN} DESTINATION ${Destination} COMPONENT ${Component})
    set(Installed)
    foreach(Dll ${ARGN})
        get_filename_component(Name ${Dll} NAME)
        list(APPEND Installed ${Destination}/${Name})
    endforeach()
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        foreach(Dll ${Installed})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${Dll}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()" COMPONENT ${Component})
endfunction()
# The tool needs the C++ runtime only; Qt is the editor's.
corvala_install_dlls(cli . ${CORVALA_RUNTIME_DLLS})
corvala_install_dlls(editor . ${CORVALA_WINDOWS_QT}/bin/Qt6Core.dll ${CORVALA_WINDOWS_QT}/bin/Qt6Gui.dll
                     ${CORVALA_WINDOWS_QT}/bin/Qt6Widgets.dll)
corvala_install_dlls(editor platforms ${CORVALA_WINDOWS_QT}/plugins/platforms/qwindows.dll)
corvala_install_dlls(editor styles ${CORVALA_WINDOWS_QT}/plugins/styles/qwindowsvistastyle.dll)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
function(corvala_windows_deploy)
    add_custom_target(windows_deploy ALL
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${DeployFolder}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${DeployFolder} --strip
        COMMENT "Putting the programs, their help and their DLLs together in ${DeployFolder}"
        VERBATIM)
    add_dependencies(windows_deploy ${ARGN})
endfunction()

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME CorvalaOptions)
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Corvala Options")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the options file of the Corvala memory manager")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_EXECUTABLES CorvalaOptions "Corvala Options")
set(CPACK_NSIS_DISPLAY_NAME "Corvala Options")
set(CPACK_NSIS_MUI_ICON ${IconFile})
set(CPACK_NSIS_INSTALLED_ICON_NAME CorvalaOptions.exe)
set(CPACK_STRIP_FILES ON)
