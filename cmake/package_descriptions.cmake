# Read by cpack before it makes the packages. CPack puts the summary in front of a package's
# description unless the summary is its own default; each package's description here begins
# with a synopsis of its own, so the summary is set back to that default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
