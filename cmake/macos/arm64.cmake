# Cross-compiles for macOS on Apple silicon with zig: see zig.cmake.
set(TINTBAY_MACOS_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
