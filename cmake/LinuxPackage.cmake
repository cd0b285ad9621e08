# Installing Fernleaf on Linux (`cmake --install`): the program (and the
# desktop and task programs it becomes), its manual page, its desktop entry, its icon in the hicolor theme and its AppStream
# metainfo; and a
# Debian package of the same files (`cpack -G DEB`).

include(GNUInstallDirs)

set(FERNLEAF_APP_ID "app.fernleaf.desktop")
set(FERNLEAF_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX expression of the project's licence, for the AppStream metainfo")
set(FERNLEAF_MAINTAINER "Fernleaf maintainers <maintainers@fernleaf.invalid>" CACHE STRING "Maintainer field of the Debian package")
set(PACKAGE_DATA_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
# The application mark, as the interface shows it.
set(APP_ICON_SVG ${FERNLEAF_UI_DIR}/shell/logo.svg)

install(TARGETS fernleaf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where `fernleaf` finds the desktop and task programs: ../libexec/fernleaf/ from its own folder.
install(TARGETS fernleaf-gtk fernleaf-tasks RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/fernleaf)
install(FILES ${PACKAGE_DATA_DIR}/${FERNLEAF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page, compressed as Debian installs them (-n: no name or time
# inside, so the same page gives the same bytes).
find_program(GZIP gzip REQUIRED)
set(MAN_PAGE ${PACKAGE_BUILD_DIR}/fernleaf.1.gz)
add_custom_command(
  OUTPUT ${MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_BUILD_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_DATA_DIR}/fernleaf.1 ${PACKAGE_BUILD_DIR}/fernleaf.1
  COMMAND ${GZIP} -9nf ${PACKAGE_BUILD_DIR}/fernleaf.1
  DEPENDS ${PACKAGE_DATA_DIR}/fernleaf.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(fernleaf_man_page ALL DEPENDS ${MAN_PAGE})
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${PACKAGE_DATA_DIR}/${FERNLEAF_APP_ID}.metainfo.xml.in
               ${PACKAGE_BUILD_DIR}/${FERNLEAF_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PACKAGE_BUILD_DIR}/${FERNLEAF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the mark itself for any size, and pixel sizes rendered from it
# for the places that want a bitmap.
install(FILES ${APP_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${FERNLEAF_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(APP_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256 512)
  set(icon_dir ${PACKAGE_BUILD_DIR}/icons/${size}x${size})
  set(png ${icon_dir}/${FERNLEAF_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${APP_ICON_SVG}
    DEPENDS ${APP_ICON_SVG}
    COMMENT "Rendering the ${size} px application icon"
    VERBATIM)
  list(APPEND APP_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(fernleaf_icons ALL DEPENDS ${APP_ICON_PNGS})

# The Debian package: fernleaf_<version>_amd64.deb. dpkg-shlibdeps works out
# the library dependencies from the program itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fernleaf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A quiet home for your Markdown notes")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a dictionary nothing is underlined; any hunspell one serves.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FERNLEAF_MAINTAINER})
# CPack puts the summary first, as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fernleaf keeps your notes as plain Markdown files in ordinary folders: no
account, no server, no database. It lists and searches a notes folder, edits
a note as Markdown with a live preview, saves shortly after your last change
and never writes over a file that another program changed meanwhile.")
include(CPack)
