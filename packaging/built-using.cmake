# Run by cpack once the Debian package is made (CPACK_POST_BUILD_SCRIPTS): a
# program linked statically carries code of other source packages, and the
# package says which, as Debian's statically linked packages do:
# - Static-Built-Using: every source package of which a static library gave the
#   programs code, for the archive to tell when a fix there asks for a rebuild;
# - Built-Using: those of them whose licence asks that their sources be kept
#   beside the package (the GNU C Library's, the LGPL).
# The libraries are read from the linker's maps of the programs
# (CPACK_TINTBAY_LINK_MAPS), their packages from dpkg. cpack has no fields of
# its own for these: the package is unpacked, its control file given them, and
# packed again, owned by root as cpack makes it.

set(licence_asks glibc)

set(static_sources "")
foreach(map IN LISTS CPACK_TINTBAY_LINK_MAPS)
  if(NOT EXISTS ${map})
    continue()
  endif()
  file(STRINGS ${map} lines REGEX "^[^ ]+\\.a\\([^)]+\\)$")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\\(.*$" "" archive "${line}")
    get_filename_component(archive ${archive} REALPATH)
    list(APPEND archives ${archive})
  endforeach()
endforeach()
if(archives)
  list(REMOVE_DUPLICATES archives)
endif()
foreach(archive IN LISTS archives)
  # The project's own libraries belong to no package.
  execute_process(COMMAND dpkg-query --search ${archive} RESULT_VARIABLE unknown OUTPUT_VARIABLE owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(unknown)
    continue()
  endif()
  string(REGEX REPLACE "[:,].*$" "" package "${owner}")
  execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} (= \${source:Version})" ${package}
                  OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND static_sources "${source}")
endforeach()
if(NOT static_sources)
  return()
endif()
list(REMOVE_DUPLICATES static_sources)
list(SORT static_sources)
set(licence_sources "")
foreach(source IN LISTS static_sources)
  string(REGEX REPLACE " .*$" "" name "${source}")
  list(FIND licence_asks ${name} asks)
  if(asks GREATER -1)
    list(APPEND licence_sources "${source}")
  endif()
endforeach()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\n$" "" control "${control}")
  set(fields "")
  if(licence_sources)
    list(JOIN licence_sources ", " text)
    string(APPEND fields "Built-Using: ${text}\n")
  endif()
  list(JOIN static_sources ", " text)
  string(APPEND fields "Static-Built-Using: ${text}\n")
  # After the relations, before the description, as dpkg-gencontrol orders them.
  string(REGEX REPLACE "\n(Description:)" "\n${fields}\\1" control "${control}\n")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
