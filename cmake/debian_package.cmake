# The Debian package that `make package` builds with CPack: both programs, the desktop entry,
# the RW5 MIME type, the icon, the manual page and the licence. dpkg-shlibdeps reads the
# programs' libraries and depends on the Qt 6 runtime packages that hold them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsel)
set(CPACK_PACKAGE_VENDOR "the Tamsel developers")
set(CPACK_PACKAGE_CONTACT "the Tamsel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RW5 raw data to GPS vector files, reduced to the ground marks")
set(CPACK_PACKAGE_DESCRIPTION
    "Tamsel reads RW5 raw data files from GNSS data collectors and writes GPS-vector files
for least-squares network adjustment. Every vector that joins the current base and
rover is reduced from antenna phase centre to ground mark on GRS80 or WGS84.
The package holds the window, tamsel, and the command-line converter, tamsel-convert.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's SVG icon is drawn by Qt's SVG plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libqt6svg6)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
