# Writes one program's manual page from its --help and --version with help2man,
# gzipped as Debian installs manual pages (gzip -9n: no name or time stamp in the
# file, so the same program gives the same bytes).
#
#   cmake -DPROGRAM=<path> -DNAME=<one-line description> -DOUTPUT=<dir>/<program>.1.gz
#         -DSOURCE_DATE=<seconds since 1970> -P man_page.cmake
#
# The program must answer --version without a window or a display: it is asked
# first, with a time limit, so a program that would open its window instead
# fails the build with a clear message rather than hanging it.

foreach(_var PROGRAM NAME OUTPUT SOURCE_DATE)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "man_page.cmake needs -D${_var}=...")
    endif()
endforeach()

find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

# A workbench that needed a display would still start on the offscreen platform.
set(ENV{QT_QPA_PLATFORM} offscreen)
# help2man dates the page from this instead of the clock.
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE})

# Seconds the program has to print its version.
set(_answer_seconds 20)
execute_process(COMMAND ${PROGRAM} --version
                RESULT_VARIABLE _status OUTPUT_VARIABLE _version ERROR_VARIABLE _errors
                TIMEOUT ${_answer_seconds})
if(NOT _status EQUAL 0 OR _version STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --version did not print a version within ${_answer_seconds} s "
                        "(status ${_status}): its manual page needs --help and --version "
                        "answered before any window opens. ${_errors}")
endif()

string(REGEX REPLACE "\\.gz$" "" _page ${OUTPUT})
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --name=${NAME}
                        --output=${_page} ${PROGRAM}
                RESULT_VARIABLE _status ERROR_VARIABLE _errors TIMEOUT ${_answer_seconds})
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "help2man could not write the manual page of ${PROGRAM}: ${_errors}")
endif()
execute_process(COMMAND ${GZIP} -9nf ${_page} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${_page}")
endif()
