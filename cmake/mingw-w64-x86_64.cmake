# Cross-compiles the Windows programs with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix, the variant with POSIX threads that std::thread
# needs):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs it builds run on 64-bit Windows, and here under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TINTBAY_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TINTBAY_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINTBAY_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TINTBAY_MINGW_TRIPLET}-windres)

# Libraries and headers from the mingw-w64 tree only; programs from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${TINTBAY_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What runs a built program here.
find_program(TINTBAY_WINE wine)
if(TINTBAY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TINTBAY_WINE})
endif()
