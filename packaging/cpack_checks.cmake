# Read by cpack before it makes a package. A Debian package uses Debian's
# libpng and zlib: a build that links them in is not packaged.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_PEXLO_STATIC_PNG)
  message(FATAL_ERROR "pexlo: this build links libpng and zlib in (PEXLO_STATIC_PNG=ON); "
                      "make the package from a build configured with -DPEXLO_STATIC_PNG=OFF")
endif()
