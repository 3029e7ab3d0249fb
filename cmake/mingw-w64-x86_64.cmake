# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (the
# posix thread model, for std::thread and std::mutex).
#
# SDL2 for Windows comes from OSTREL_WINDOWS_DEPS, the folder scripts/windows.sh
# builds it into from Debian's source package (default:
# ~/.cache/ostrel/windows-x64, or under $XDG_CACHE_HOME). Programs built here
# run under wine when it is installed (the tests' emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OSTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OSTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_TRIPLE}-windres)

if(NOT "$ENV{OSTREL_WINDOWS_DEPS}" STREQUAL "")
  set(OSTREL_WINDOWS_DEPS $ENV{OSTREL_WINDOWS_DEPS})
elseif(NOT OSTREL_WINDOWS_DEPS)
  if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(OSTREL_WINDOWS_DEPS $ENV{XDG_CACHE_HOME}/ostrel/windows-x64)
  else()
    set(OSTREL_WINDOWS_DEPS $ENV{HOME}/.cache/ostrel/windows-x64)
  endif()
endif()
set(OSTREL_WINDOWS_DEPS ${OSTREL_WINDOWS_DEPS} CACHE PATH "Where the Windows builds of the libraries Ostrel uses are" FORCE)

# Only Windows' own headers and libraries, and those built for it, are found.
set(CMAKE_FIND_ROOT_PATH /usr/${OSTREL_MINGW_TRIPLE} ${OSTREL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config too: the machine's own libraries (FFmpeg's, ...) are Linux's.
set(ENV{PKG_CONFIG_LIBDIR} ${OSTREL_WINDOWS_DEPS}/lib/pkgconfig:/usr/${OSTREL_MINGW_TRIPLE}/lib/pkgconfig)

find_program(OSTREL_WINE NAMES wine64 wine)
if(OSTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTREL_WINE})
endif()
