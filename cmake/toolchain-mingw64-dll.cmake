# Cross build for 64-bit Windows against DLLs: Qt cross-built from Debian's
# qtbase source, and the editor with its command line on top of that Qt. The
# C++ runtime, winpthread and zlib are DLLs shipped beside the programs.
include(${CMAKE_CURRENT_LIST_DIR}/mingw64-common.cmake)

# The Qt and libgettextpo caches live outside the sysroot; their folders are
# searched like it (CMAKE_PREFIX_PATH names them).
if(DEFINED ENV{LW_MINGW_FIND_ROOTS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{LW_MINGW_FIND_ROOTS})
endif()
