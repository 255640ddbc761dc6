# The commit the build is made from, read when the build is configured, so that --version and
# the reports say which build a problem came from. Sources unpacked inside another repository
# are not that repository's commit.
execute_process(COMMAND git rev-parse --show-toplevel
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE tamsel_git_top
                OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
set(tamsel_git_status 1)
if(tamsel_git_top AND EXISTS "${tamsel_git_top}")
  file(REAL_PATH "${tamsel_git_top}" tamsel_git_top)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" tamsel_source_top)
endif()
if(tamsel_git_top AND tamsel_git_top STREQUAL tamsel_source_top)
  execute_process(COMMAND git describe --always --dirty
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE tamsel_described
                  OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE tamsel_git_status
                  ERROR_QUIET)
endif()
if(tamsel_git_status EQUAL 0 AND NOT tamsel_described STREQUAL "")
  set(TAMSEL_COMMIT "commit ${tamsel_described}")
else()
  set(TAMSEL_COMMIT "unknown commit")
endif()
