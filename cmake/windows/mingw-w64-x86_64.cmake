# Cross-builds the app for Windows x64 with Debian's MinGW-w64 (the posix
# thread model, for std::thread and std::mutex). Libraries come from the
# prefix that scripts/build-windows-deps fills, and tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

get_filename_component(quillmere_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(QUILLMERE_WINDOWS_DEPS "${quillmere_source_dir}/build/windows-deps/prefix" CACHE PATH
  "Prefix of the libraries built for MinGW by scripts/build-windows-deps")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${QUILLMERE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's .pc files, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLMERE_WINDOWS_DEPS}/lib/pkgconfig:${QUILLMERE_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained executable each: the C++ runtime and winpthreads are
# linked in, so neither the download nor Wine needs their DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine-prefix")
