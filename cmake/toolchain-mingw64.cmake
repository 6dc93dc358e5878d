# Cross build for 64-bit Windows with Debian's mingw-w64 (x86_64-w64-mingw32).
# Meant for a packer-only tree: the editor, the tests and the benchmarks off.
include(${CMAKE_CURRENT_LIST_DIR}/mingw64-common.cmake)

# The program must run from a bare folder: zlib (libz.a), the C++ runtime and
# the threads library are linked in, so only system DLLs are imported.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
