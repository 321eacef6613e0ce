# How the patcher is built: C++ without the C++ standard library (C headers only,
# no exceptions, no run-time type information, no guards on local statics), with
# the few pieces of runtime of its own in src/base/runtime.cpp. On Linux it is
# linked statically against musl where musl-tools is installed (unless
# TINTBAY_MUSL is OFF): compiled against the headers that musl-gcc's specs name,
# and linked by g++ through those specs, or by clang++ with the same files given
# one by one, as it reads no specs. Elsewhere, and where musl-tools is missing, it
# is built against the system's C library, and the configuration says so.
#
# The sanitizers and the fuzzers need the C++ runtime of their own compiler: the
# patcher of those builds is built from the same sources as the rest, the
# ordinary way (TINTBAY_LEAN_PATCHER is then OFF).
#
# Sets TINTBAY_LEAN_PATCHER, TINTBAY_PATCHER_COMPILE_OPTIONS,
# TINTBAY_PATCHER_LINK_OPTIONS (of them TINTBAY_PATCHER_LAYOUT_OPTIONS, how a
# musl build lays the program out), TINTBAY_PATCHER_LINK_LIBRARIES,
# TINTBAY_PATCHER_LIBC ("musl" or "the system's C library") and
# TINTBAY_PATCHER_LIBC_DIR (where a musl build's libc.a lies, else empty).

set(TINTBAY_PATCHER_LINK_OPTIONS "")
set(TINTBAY_PATCHER_LAYOUT_OPTIONS "")
set(TINTBAY_PATCHER_LINK_LIBRARIES "")
set(TINTBAY_PATCHER_LIBC_DIR "")
set(TINTBAY_PATCHER_LIBC "the system's C library")
if(TINTBAY_SANITIZE OR TINTBAY_FUZZ)
  set(TINTBAY_LEAN_PATCHER OFF)
  set(TINTBAY_PATCHER_COMPILE_OPTIONS "")
  message(STATUS "tintbay.ovl: built the ordinary way, with the C++ runtime of the sanitizers")
  return()
endif()
set(TINTBAY_LEAN_PATCHER ON)
set(TINTBAY_PATCHER_COMPILE_OPTIONS -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics)

# The path in `file` that `pattern` captures, into `variable`; a fatal error where
# there is none, or where `that_is_there` after it is not there.
function(tintbay_path_in file pattern that_is_there variable)
  file(READ ${file} text)
  set(path "")
  if(text MATCHES "${pattern}")
    set(path ${CMAKE_MATCH_1})
  endif()
  if(NOT EXISTS "${path}${that_is_there}")
    message(FATAL_ERROR "${file} names no ${that_is_there} of musl's that is there (\"${path}\")")
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()

option(TINTBAY_MUSL "Link the patcher against musl on Linux where musl-tools is installed" ON)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  # musl-gcc (musl-tools) is a one-line script that runs gcc with musl-dev's specs.
  find_program(TINTBAY_MUSL_GCC musl-gcc)
  set(specs "")
  if(TINTBAY_MUSL_GCC AND TINTBAY_MUSL)
    tintbay_path_in(${TINTBAY_MUSL_GCC} "-specs \"([^\"]+)\"" "" specs)
  endif()
  if(specs)
    # The directories of musl's headers and libraries, as its specs give them.
    tintbay_path_in(${specs} "-isystem ([^ \n]+)" /stdio.h musl_include)
    get_filename_component(musl_lib ${specs} DIRECTORY)
    set(TINTBAY_PATCHER_LIBC_DIR ${musl_lib})
    set(TINTBAY_PATCHER_LIBC musl)
    # It is started for every job: two segments to map at each start, not four,
    # the read-only data beside the code. A static musl program makes nothing of
    # itself read-only after its start (RELRO) anyway.
    set(TINTBAY_PATCHER_LAYOUT_OPTIONS -Wl,-z,noseparate-code -Wl,-z,norelro)
    list(APPEND TINTBAY_PATCHER_LINK_OPTIONS ${TINTBAY_PATCHER_LAYOUT_OPTIONS})
    # The objects are compiled against musl's headers, then the compiler's own
    # (stddef.h and the like), as the specs have gcc do; given one by one, clang
    # and clang-tidy read them too. The program lies at a fixed address, so its
    # code is compiled for one (-fno-pie): its tables of pointers are then
    # read-only data beside the code, not data that each start writes to.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(query -print-file-name=include)
    else()
      set(query -print-resource-dir)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${query} OUTPUT_VARIABLE compiler_include
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      string(APPEND compiler_include /include)
    endif()
    list(APPEND TINTBAY_PATCHER_COMPILE_OPTIONS
         -nostdinc "SHELL:-isystem ${musl_include}" "SHELL:-isystem ${compiler_include}" -fno-pie)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      list(APPEND TINTBAY_PATCHER_LINK_OPTIONS -specs=${specs} -static)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # What the specs tell gcc's linking, for clang: musl's start files around
      # the program, its libc and gcc's support library after it.
      foreach(file crtbeginT.o crtend.o libgcc.a)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file} OUTPUT_VARIABLE path
                        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(NOT IS_ABSOLUTE "${path}")
          message(FATAL_ERROR "tintbay.ovl: ${CMAKE_CXX_COMPILER} finds no ${file} to link against musl")
        endif()
        string(MAKE_C_IDENTIFIER ${file} name)
        set(${name} ${path})
      endforeach()
      list(APPEND TINTBAY_PATCHER_LINK_OPTIONS -static -nostdlib ${musl_lib}/crt1.o ${musl_lib}/crti.o ${crtbeginT_o})
      set(TINTBAY_PATCHER_LINK_LIBRARIES ${musl_lib}/libc.a ${libgcc_a} ${crtend_o} ${musl_lib}/crtn.o)
    else()
      message(FATAL_ERROR "tintbay.ovl: no way known to build against musl with ${CMAKE_CXX_COMPILER_ID}")
    endif()
    message(STATUS "tintbay.ovl: linked statically against musl (${specs})")
  else()
    list(APPEND TINTBAY_PATCHER_LINK_OPTIONS -static)
    if(NOT TINTBAY_MUSL)
      message(STATUS "tintbay.ovl: linked statically against glibc: TINTBAY_MUSL is OFF")
    else()
      message(STATUS "tintbay.ovl: linked statically against glibc: musl-tools is not installed")
    endif()
  endif()
elseif(NOT APPLE AND NOT WIN32)
  list(APPEND TINTBAY_PATCHER_LINK_OPTIONS -static)
  message(STATUS "tintbay.ovl: linked statically against the system's C library")
else()
  message(STATUS "tintbay.ovl: linked against the system's C library")
endif()
