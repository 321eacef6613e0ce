# Cross-compiles for macOS on Intel Macs with zig: see zig.cmake.
set(TINTBAY_MACOS_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
