# The Debian package namvoro_<version>_<arch>.deb, made by CPack from the same install rules
# as every other installation. Its library dependencies come from dpkg-shlibdeps.

# The changelog is history and names its versions itself; its newest entry must be this one.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^namvoro \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: "
                      "${changelog_top}")
endif()
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/namvoro)
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME namvoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vostrand Software")
set(CPACK_PACKAGE_CONTACT "Vostrand Software <support@vostrand.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Datei- und Verzeichnisnamen als Liste in die Zwischenablage")
# One string; its lines stay within the 80 columns of a terminal.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, python3-nautilus")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
