# The Debian package: `cpack -G DEB` in a configured build tree (scripts/check-package).

# Debian wants the licence as the package's copyright file, and the changelog and
# the manual page compressed with gzip -9n (no name or time stamp, so builds match).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
set(qm_gzipped)
foreach(doc changelog quelmaro.1)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${doc} > ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc} VERBATIM)
  list(APPEND qm_gzipped ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz)
endforeach()
add_custom_target(quelmaro_gzipped_docs ALL DEPENDS ${qm_gzipped})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quelmaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelmaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quelmaro developers")
set(CPACK_PACKAGE_CONTACT "The Quelmaro developers <quelmaro@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture-folder browser")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a drive and a folder, filter by picture type (JPG, GIF, TIF, BMP, PCX or\n\
all files), and preview the selected picture with its properties. Clicking the\n\
preview opens the file in its associated application. Opened with a folder or a\n\
picture (as from a file manager), it shows that folder or selects that picture.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/quelmaro/quelmaro")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# strip keeps the compilers' .comment and .note sections; the Debian tools drop them.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/drop-notes.cmake)
set(CPACK_QM_OBJCOPY ${CMAKE_OBJCOPY})
# Plain 0755 folders whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps; what follows is loaded at run time, never linked:
# the TIFF plugin (the xcb platform plugin comes with libqt6gui6), the MIME database for
# type names, the icon theme used when the desktop sets none, the fonts the window's
# fonts map to, and xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, shared-mime-info, adwaita-icon-theme, fonts-liberation, xdg-utils")
# Adwaita's coloured icons are PNG; themes of other desktops (Breeze and the like) are SVG.
# The Wayland platform plugin lets the window open on a Wayland session without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, qt6-wayland")

include(CPack)
