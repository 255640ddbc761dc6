# The two Debian packages that `make package` builds with CPack: tamsel-convert (the converter,
# its manual page and the README's part for users, no Qt) and tamsel (the window, its desktop
# entry, the RW5 MIME type, the icon and its manual page), which depends on the first.
# dpkg-shlibdeps reads each program's libraries and adds the packages that hold them.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL converter window)
set(CPACK_PACKAGE_NAME tamsel)
set(CPACK_PACKAGE_VENDOR "the Tamsel developers")
set(CPACK_PACKAGE_CONTACT "the Tamsel developers <dev@tamsel.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)

# The first line is each package's synopsis (CPack would put the project's one summary in front
# of both: package_descriptions.cmake stops it); lintian wants every line within 80 characters.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_descriptions.cmake)
set(CPACK_DEBIAN_CONVERTER_PACKAGE_NAME tamsel-convert)
set(CPACK_DEBIAN_CONVERTER_DESCRIPTION
    "RW5 raw data to GPS vector files, on the command line
tamsel-convert reads RW5 raw data files from GNSS data collectors and writes
GPS-vector files for least-squares network adjustment. Every vector that joins
the current base and rover is reduced from antenna phase centre to ground mark
on GRS80 or WGS84, and a quality report lists what the file held and which
observations disagree.

The window, which converts the same way, is in the package tamsel.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tamsel)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "tamsel-convert (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "RW5 raw data to GPS vector files, in a window
Tamsel reads RW5 raw data files from GNSS data collectors and writes GPS-vector
files for least-squares network adjustment, each vector reduced from antenna
phase centre to ground mark. The window shows the input, the output, the
quality report and the network in plan, and keeps its settings.

The command-line converter, tamsel-convert, is in a package of its own.")

# Each package's copyright, changelog and, for the converter, the README's part for users
# (up to its part for developers), which its manual page sends the reader to.
file(READ ${PROJECT_SOURCE_DIR}/README.md tamsel_readme)
string(FIND "${tamsel_readme}" "\n## For developers" tamsel_developers_part)
string(SUBSTRING "${tamsel_readme}" 0 ${tamsel_developers_part} tamsel_readme_for_users)
file(WRITE ${PROJECT_BINARY_DIR}/doc/README.md "${tamsel_readme_for_users}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
                   VERBATIM)
add_custom_target(tamsel-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)

install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_BINARY_DIR}/doc/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamsel-convert
        COMPONENT converter)
if(TAMSEL_BUILD_APP)
  install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamsel
          COMPONENT window)
endif()

include(CPack)
