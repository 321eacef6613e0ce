# Fails the build of the patcher when it takes anything of the C++ standard
# library, or on Linux glibc where it is to be linked against musl. Run after the
# link:
#   cmake -DNM=nm -DOBJECTS="a.o|b.o" [-DMAP=tintbay.ovl.map] [-DLIBC_DIR=dir]
#         -P check-patcher.cmake
# - OBJECTS, every object the patcher is linked from: what they call and none of
#   them defines must be the C library's. A C++ name (_Z...), the C++ ABI's
#   (__cxa_..., __dynamic_cast), the unwinder's or the exceptions' personality
#   would come from libstdc++, libsupc++ or libgcc_eh.
# - MAP, the GNU linker's map: no member of libstdc++ or libsupc++ is taken, and
#   with LIBC_DIR every libc.a member comes from there, and no libc.so is loaded.

cmake_minimum_required(VERSION 3.25)

set(failures "")

string(REPLACE "|" ";" objects "${OBJECTS}")
set(defined "")
set(undefined "")
foreach(object IN LISTS objects)
  execute_process(COMMAND ${NM} ${object} OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  foreach(line IN LISTS lines)
    if(line MATCHES " U ([^ ]+)$")
      list(APPEND undefined ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
      list(APPEND defined ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES undefined)
foreach(symbol IN LISTS undefined)
  if(symbol IN_LIST defined)
    continue()
  endif()
  # Mach-O names carry one more leading underscore. The C library's own
  # registration of static objects' destructors is no C++ runtime.
  if(symbol MATCHES "^_?(_Z|__cxa_|__gxx_|__dynamic_cast|_Unwind_)" AND
     NOT symbol MATCHES "^_?__cxa_(atexit|finalize)$")
    list(APPEND failures "the patcher's objects call ${symbol}, which none of them defines")
  endif()
endforeach()

if(MAP)
  if(LIBC_DIR)
    get_filename_component(LIBC_DIR ${LIBC_DIR} REALPATH)
  endif()
  file(STRINGS ${MAP} lines)
  set(in_members FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Archive member included")
      set(in_members TRUE)
    elseif(in_members AND line MATCHES "^(Discarded input sections|Allocating common symbols|Memory Configuration)")
      set(in_members FALSE)
    endif()
    if(in_members AND line MATCHES "^([^ (]+)\\(([^)]+)\\)$")
      set(archive ${CMAKE_MATCH_1})
      set(member ${CMAKE_MATCH_2})
      get_filename_component(name ${archive} NAME)
      get_filename_component(directory ${archive} DIRECTORY)
      get_filename_component(directory ${directory} REALPATH)
      if(name MATCHES "^lib(stdc\\+\\+|supc\\+\\+)")
        list(APPEND failures "the patcher takes ${member} of ${archive}")
      elseif(LIBC_DIR AND name STREQUAL "libc.a" AND NOT directory STREQUAL LIBC_DIR)
        list(APPEND failures "the patcher takes ${member} of ${archive}, not musl's")
      endif()
    endif()
    if(LIBC_DIR AND line MATCHES "^LOAD (.*libc\\.so.*)$")
      list(APPEND failures "the patcher loads ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "tintbay.ovl is to take nothing of the C++ standard library, and where it is "
                      "linked against musl nothing of another C library:\n  ${text}")
endif()
