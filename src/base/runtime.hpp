// The few pieces of the C++ runtime that a program built without the C++
// standard library needs, in runtime.cpp: new and delete over the C library's
// malloc and free (a first block of memory of the program's own serves small
// wants without them), and the call made for a pure virtual function. Only the
// patcher links them; tintbay takes the standard library's own.
#pragma once

namespace base {

/// Ends the program when new finds no memory: each program that links the
/// runtime defines it, telling so in its own way and with its own exit status,
/// without asking for memory.
[[noreturn]] void EndForWantOfMemory();

}  // namespace base
