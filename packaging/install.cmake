# What is installed, as a prefix and as the Debian package made from it:
# the program, its two modules in the module folder, the man page and the
# changelog compressed, the copyright file, a bash completion, the desktop
# entry with its icon, and the AppStream data.

# Who makes the releases: the package's maintainer, the copyright file's
# contact, the changelog's signature and the AppStream update contact.
set(PEXLO_MAINTAINER "pexlo developers <maintainers@pexlo.org>" CACHE STRING "Name and address of the maintainer")
string(REGEX REPLACE "^.*<(.*)>$" "\\1" PEXLO_MAINTAINER_ADDRESS "${PEXLO_MAINTAINER}")
set(PEXLO_APP_ID org.pexlo.pexlo)
set(packaged ${CMAKE_BINARY_DIR}/packaging)

# The copyright file in Debian's machine-readable form, with the LICENSE
# file's holder and terms.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(PEXLO_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" terms_start)
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " PEXLO_LICENCE_TERMS " ${terms}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(packaging/copyright.in ${packaged}/copyright @ONLY)
configure_file(packaging/changelog.in ${packaged}/changelog @ONLY)
configure_file(packaging/${PEXLO_APP_ID}.metainfo.xml.in ${packaged}/${PEXLO_APP_ID}.metainfo.xml @ONLY)

# The man page and the changelog, compressed as Debian ships them: at most,
# with no name or time stamp inside.
find_program(PEXLO_GZIP gzip REQUIRED)
function(pexlo_gzip source made)
  get_filename_component(name ${made} NAME_WLE)
  add_custom_command(OUTPUT ${made}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${packaged}/${name}.tmp
    COMMAND ${PEXLO_GZIP} -9nf ${packaged}/${name}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${packaged}/${name}.tmp.gz ${made}
    DEPENDS ${source} VERBATIM)
endfunction()
pexlo_gzip(${CMAKE_SOURCE_DIR}/docs/pexlo.1 ${packaged}/pexlo.1.gz)
pexlo_gzip(${packaged}/changelog ${packaged}/changelog.gz)

# The icon's PNG sizes, made from its SVG; every size is a whole multiple of
# its 16-cell grid, so each keeps the four greys.
find_program(PEXLO_RSVG_CONVERT rsvg-convert REQUIRED)
set(PEXLO_ICON_SIZES 16 32 48 64 128 256)
set(icons)
foreach(size IN LISTS PEXLO_ICON_SIZES)
  set(icon ${packaged}/icons/${size}/${PEXLO_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged}/icons/${size}
    COMMAND ${PEXLO_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/packaging/${PEXLO_APP_ID}.svg
    DEPENDS packaging/${PEXLO_APP_ID}.svg VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Made with the program, so that whatever builds it can install it.
add_custom_target(pexlo_packaging DEPENDS ${packaged}/pexlo.1.gz ${packaged}/changelog.gz ${icons})
add_dependencies(pexlo pexlo_packaging)

install(TARGETS pexlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pexlo_frontends pexlo_decoder LIBRARY DESTINATION ${PEXLO_MODULE_INSTALL_DIR})
install(FILES ${packaged}/pexlo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaged}/copyright ${packaged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES tools/pexlo.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME pexlo)
install(FILES packaging/${PEXLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${PEXLO_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaged}/${PEXLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package: cpack -G DEB, from the build folder. Its dependencies
# are found from what the program and the modules link.
set(CPACK_PACKAGE_NAME pexlo)
set(CPACK_PACKAGE_CONTACT "${PEXLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer and converter for an emulated four-grey DOS handheld")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Read by cpack itself: whether this build may be packaged, and the package's
# last touches.
set(CPACK_PEXLO_STATIC_PNG ${PEXLO_STATIC_PNG})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_checks.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/no_ldconfig.cmake)
include(CPack)
