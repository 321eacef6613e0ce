# Read by cpack before it makes a package. The Debian package's Depends, the
# libraries its programs need, come from dpkg-shlibdeps, run on the programs that
# file picks out. Without dpkg-shlibdeps CPack would make the package with no
# Depends at all and only mention it in passing: here that is an error.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(TINTBAY_FILE_PROGRAM file)
  find_program(TINTBAY_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
  set(missing "")
  if(NOT TINTBAY_FILE_PROGRAM)
    list(APPEND missing "file (Debian's file)")
  endif()
  if(NOT TINTBAY_SHLIBDEPS_PROGRAM)
    list(APPEND missing "dpkg-shlibdeps (Debian's dpkg-dev)")
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    message(FATAL_ERROR "No Debian package made: it needs ${missing}, which scripts/package installs")
  endif()
endif()
