# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, for std::thread and std::mutex). Used by the project's Windows build
# (build-windows/) and by scripts/windows-deps.sh for the libraries it builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers come from the toolchain's own root and from the
# third-party folder that scripts/windows-deps.sh fills; programs from the
# host.
# TAMLO_WINDOWS_DEPS moves that folder for the script and for this file alike.
if(DEFINED ENV{TAMLO_WINDOWS_DEPS})
  set(tamlo_windows_deps "$ENV{TAMLO_WINDOWS_DEPS}")
else()
  set(tamlo_windows_deps "${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps")
endif()
set(TAMLO_WINDOWS_DEPS_PREFIX "${tamlo_windows_deps}/prefix"
    CACHE PATH "Where scripts/windows-deps.sh installed curl, SQLite, libqrencode, PCRE2 and GoogleTest")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TAMLO_WINDOWS_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
