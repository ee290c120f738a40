# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so
# std::thread works). FENNICK_WINDOWS_PREFIX names the folder that
# scripts/windows-deps.sh filled with the libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

set(FENNICK_WINDOWS_PREFIX "$ENV{FENNICK_WINDOWS_PREFIX}" CACHE PATH "Windows libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FENNICK_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(FENNICK_WINDOWS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${FENNICK_WINDOWS_PREFIX}")
    set(ENV{PKG_CONFIG_LIBDIR} "${FENNICK_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime goes into each program, so only the libraries' own DLLs ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
