# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on its staging copy before it builds the package. Takes out of each program
# the .comment section, which only names the compiler that built the program and its start
# files, as Debian's own packaging does when it strips.
find_program(RAVELTA_OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${RAVELTA_OBJCOPY} --remove-section=.comment ${program}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "objcopy failed on ${program}")
    endif()
endforeach()
message(STATUS "Dropped .comment from: ${programs}")
