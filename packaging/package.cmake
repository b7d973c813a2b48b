# The Debian package namvoro_<version>_<arch>.deb, made by CPack from the same install rules
# as every other installation. Its library dependencies come from dpkg-shlibdeps.

# The package's own revision of the upstream release: 1 for the first package of a release.
set(NAMVORO_DEBIAN_REVISION 1)
# The changelog is history and names its versions itself; its newest entry must be this one.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^namvoro \\(${PROJECT_VERSION}-${NAMVORO_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version "
                      "${PROJECT_VERSION}-${NAMVORO_DEBIAN_REVISION}: "
                      "${changelog_top}")
endif()
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/namvoro)
# A package with a revision of its own carries the package's history as changelog.Debian.gz
# and the project's as changelog.gz.
add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > changelog.Debian.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS changelog.Debian.gz changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz ${PROJECT_BINARY_DIR}/changelog.gz
              ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${doc_dir})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME namvoro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME namvoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NAMVORO_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "Vostrand Software")
set(CPACK_PACKAGE_CONTACT "Vostrand Software <support@vostrand.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copies file and folder names to the clipboard as a list")
# One string; its lines stay within the 80 columns of a terminal. English first, as Debian's
# descriptions are; the program itself speaks German, which the German text says too.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Namvoro! is a small tool for documenting lists of files and folders. Files\n"
  "and folders dragged from the file manager onto its picture arrive on the\n"
  "clipboard as a list, one name per line: with or without their paths, sorted\n"
  "or in the order they were dropped, files only, folders only or both, and on\n"
  "request with everything the dropped folders hold. Tables with sizes and\n"
  "dates, trees, Markdown, playlists and templates are written by --print. The\n"
  "program's interface is in German.\n"
  ".\n"
  "Namvoro! ist ein kleines Werkzeug zum Dokumentieren von Dateilisten und\n"
  "Verzeichnissen. Dateien und Ordner, die man aus dem Dateimanager auf sein\n"
  "Bild zieht, kommen als Liste in die Zwischenablage, einen Namen je Zeile:\n"
  "mit oder ohne Pfad, sortiert oder in der Reihenfolge des Ablegens, nur\n"
  "Dateien, nur Verzeichnisse oder beides, auf Wunsch mit allem, was abgelegte\n"
  "Verzeichnisse enthalten.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vostrand.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins (the X11 and Wayland connections) at run time, where
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The help page and the about dialog's links open through xdg-open; Nautilus shows the context
# menu entry through its Python extensions.
# Without Qt's Wayland plugin the program cannot open its window on a Wayland session that has
# no X server beside it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, python3-nautilus, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
