# The Windows build (64-bit, Windows 10 and later): the window program
# tamlo_shorturl.exe and its command line tamlo_shorturl.com over the core,
# and every test suite but the Qt window's (the Win32 window has its own).
# Static throughout, so each program is one file that needs no DLL of ours or
# of the toolchain's. The third-party libraries come from
# scripts/windows-deps.sh. The Qt front end and its tests, the sanitizer
# build, the benchmarks and the fuzz targets are Linux-only.
# Tests run under wine64, with a wine prefix of this build's own (the window
# tests with another one, on a private Xvfb display).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
endif()

# No loader of shared libraries at first use here: everything is linked in.
if(NOT TAMLO_LINK_AT_BUILD)
  message(FATAL_ERROR "The Windows build links libcurl, SQLite and libqrencode in: configure with -DTAMLO_LINK_AT_BUILD=ON")
endif()

add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
add_link_options(-static)
# pkg-config (libqrencode) looks only at the Windows libraries, never at the
# host's.
set(ENV{PKG_CONFIG_LIBDIR} "${TAMLO_WINDOWS_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

include(CTest)

add_subdirectory(src/text)
add_subdirectory(src/web)
add_subdirectory(src/json)
add_subdirectory(src/services)
add_subdirectory(src/history)
add_subdirectory(src/app)
add_subdirectory(src/cli)
add_subdirectory(src/windows)
add_subdirectory(packaging/windows)

if(BUILD_TESTING)
  add_subdirectory(tests)
endif()
