# Cross-compiles the POSIX programs and their unit tests for macOS with zig, which
# bundles clang, libc++ and macOS's C headers and libSystem stubs, against the
# stand-in SDK in sdk/ for what zig lacks: ncurses's terminfo and <util.h>.
# Included by the toolchain file of each arch, x86_64.cmake or arm64.cmake, which
# sets TINTBAY_MACOS_ARCH; scripts/build-macos installs zig and runs the build:
#   cmake -S . -B build-macos-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/macos/x86_64.cmake
# The programs it builds are for macOS 11 and later; they cannot run here.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${TINTBAY_MACOS_ARCH})
set(CMAKE_SYSTEM_VERSION 20)  # Darwin 20: macOS 11

# zig as the compiler, from PATH or where TINTBAY_ZIG names it; the projects of
# CMake's compiler checks are told it too.
find_program(TINTBAY_ZIG zig REQUIRED)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TINTBAY_ZIG)
if(TINTBAY_MACOS_ARCH STREQUAL "arm64")
  set(TINTBAY_ZIG_TARGET aarch64-macos.11.0)
else()
  set(TINTBAY_ZIG_TARGET ${TINTBAY_MACOS_ARCH}-macos.11.0)
endif()
set(CMAKE_C_COMPILER ${TINTBAY_ZIG} cc)
set(CMAKE_CXX_COMPILER ${TINTBAY_ZIG} c++)
set(CMAKE_C_COMPILER_TARGET ${TINTBAY_ZIG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${TINTBAY_ZIG_TARGET})
# Its own archiver too: its linker reads Mach-O archives, not GNU ar's.
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "\"${TINTBAY_ZIG}\" ar qc <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "\"${TINTBAY_ZIG}\" ar q <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "\"${TINTBAY_ZIG}\" ranlib <TARGET>")
endforeach()
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-rules.cmake)
# CMake's rules for Apple want install_name_tool; LLVM's stands in for it, though
# nothing here changes install names: the programs have no run paths.
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool llvm-install-name-tool-14 REQUIRED)
# zig brings the SDK's headers and libraries itself: no -isysroot, no deployment flag.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)

# The stand-in SDK's headers are the system's, as the real SDK's are; its
# libraries and headers are found there only, programs on the build machine.
set(TINTBAY_MACOS_SDK ${CMAKE_CURRENT_LIST_DIR}/sdk)
set(CMAKE_C_FLAGS_INIT "-isystem ${TINTBAY_MACOS_SDK}/usr/include")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${TINTBAY_MACOS_SDK}/usr/include")
set(CMAKE_FIND_ROOT_PATH ${TINTBAY_MACOS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
