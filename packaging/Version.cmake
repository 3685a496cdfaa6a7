# The program's version, shown by `gravo-cli --version` and the About window and
# given to the package: `git describe` of the sources when they are a git
# checkout (a tag v1.2 gives 1.2, commits after it 1.2+3+gabc1234), else the
# project's own version. Taken when CMake configures the build.
set(GRAVO_VERSION "${PROJECT_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*" --dirty
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE _described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _tagged ERROR_QUIET)
  if(_tagged EQUAL 0)
    string(REGEX REPLACE "^v" "" _described "${_described}")
    string(REPLACE "-" "+" GRAVO_VERSION "${_described}")
  else()
    # No release tag yet: the project version and the commit.
    execute_process(
      COMMAND ${GIT_EXECUTABLE} describe --always --dirty
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _described_ok ERROR_QUIET)
    if(_described_ok EQUAL 0 AND _commit)
      string(REPLACE "-" "+" _commit "${_commit}")
      set(GRAVO_VERSION "${PROJECT_VERSION}+g${_commit}")
    endif()
  endif()
endif()
message(STATUS "gravo version ${GRAVO_VERSION}")
