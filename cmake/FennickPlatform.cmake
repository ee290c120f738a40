# What differs between the Linux and the Windows build, in one place.
#
# Platform twins: a source whose name starts or ends with "Windows"
# (WindowsSerialPort.cpp, PlatformWindows.cpp) is built only for Windows, one
# that ends with "Posix" only elsewhere. The sources listed in
# FENNICK_POSIX_ONLY_SOURCES use the terminal interface or pseudo-terminals,
# or test through pseudo-terminals, inotify or fork() (or a
# child without root's rights), which Windows does not have; the Windows build
# leaves them out (their Windows counterparts are the *Windows.cpp files).
# Single fork() cases in otherwise portable test files are left out by
# "#ifndef _WIN32" around them.
set(FENNICK_POSIX_ONLY_SOURCES
    link/TermiosPort.cpp
    link/testing/PseudoTerminal.cpp
    board/BoardPty.cpp
    tests/link/TermiosPortTest.cpp
    tests/link/PseudoTerminalTest.cpp
    tests/board/BoardPtyTest.cpp
    tests/board/FennickBoardCommandTest.cpp
    tests/editor/FieldSavingTest.cpp
    tests/link/ExtraSerialPortsTest.cpp
    tests/saves/SaveDataManagerTest.cpp
    tests/saves/SaveKillTest.cpp
    tests/saves/SaveFailureTest.cpp
    tests/editor/FieldSceneLinkTest.cpp
    tests/simulator/HeardOverPtyTest.cpp)
# Test folders that start Linux programs, an X server or the installed tree.
set(FENNICK_POSIX_ONLY_TEST_FOLDERS app e2e tools)

if(WIN32)
    set(FENNICK_PLATFORM_EXCLUDE "Posix\\.cpp$")
    foreach(source IN LISTS FENNICK_POSIX_ONLY_SOURCES)
        string(REPLACE "." "\\." pattern "${source}")
        string(APPEND FENNICK_PLATFORM_EXCLUDE "|/${pattern}$")
    endforeach()
    foreach(folder IN LISTS FENNICK_POSIX_ONLY_TEST_FOLDERS)
        string(APPEND FENNICK_PLATFORM_EXCLUDE "|/tests/${folder}/")
    endforeach()
    add_compile_definitions(_USE_MATH_DEFINES _POSIX_THREAD_SAFE_FUNCTIONS NOMINMAX WIN32_LEAN_AND_MEAN
                            _WIN32_WINNT=0x0A00)
    add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/engine/platform/PosixOnWindows.h")
    # Each program keeps its own main(); SDL's WinMain wrapper is not needed.
    add_compile_definitions(SDL_MAIN_HANDLED)
    get_target_property(sdl_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
    list(REMOVE_ITEM sdl_options "-Dmain=SDL_main")
    set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_COMPILE_OPTIONS ${sdl_options})
    # libtool makes SDL2_image and SDL2_ttf static when their libraries
    # (libpng, FreeType, zlib) are static: the programs link those too.
    set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_DIRECTORIES ${SDL2_STATIC_LIBRARY_DIRS})
    set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${SDL2_STATIC_LIBRARIES})
    # Files open in binary mode, as on Linux (no newline translation).
    find_file(FENNICK_MINGW_BINMODE binmode.o PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)
    if(FENNICK_MINGW_BINMODE)
        add_link_options("${FENNICK_MINGW_BINMODE}")
    endif()
    # No fontconfig on Windows: FontLibraryWindows.cpp finds the fonts.
    add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
    # Every program declares UTF-8 as its code page, so narrow file names in
    # UTF-8 reach the system intact.
    set(manifest_object "${CMAKE_BINARY_DIR}/utf8-manifest.o")
    execute_process(COMMAND "${CMAKE_RC_COMPILER}" -O coff -i utf8.rc -o "${manifest_object}"
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/cmake/windows"
                    RESULT_VARIABLE manifest_result)
    if(NOT manifest_result EQUAL 0)
        message(FATAL_ERROR "windres could not compile cmake/windows/utf8.rc")
    endif()
    add_link_options("${manifest_object}")
else()
    set(FENNICK_PLATFORM_EXCLUDE "Windows\\.cpp$|/Windows[^/]*\\.cpp$")
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()

if(WIN32)
    # Listing the tests would run Wine during the build; the Windows test
    # programs are run whole by scripts/windows-test instead.
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
