# What the cross build with zig (zig.cmake) changes in CMake's rules for Apple's
# clang, read after them: zig passes -v on to clang, but refuses the -Wl,-v that
# CMake adds to learn the compiler's implicit directories and libraries.
set(CMAKE_C_VERBOSE_FLAG "-v")
set(CMAKE_CXX_VERBOSE_FLAG "-v")
