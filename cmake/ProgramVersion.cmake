# The program's one version: the project's version, and when the source folder is a git
# checkout of its own, "+git." and the commit ("3.20+git.1a2b3c4"). The About box, --version and
# the package all show it. CMake runs again whenever the checked-out commit changes, so that
# neither names an older commit than the one built.
function(velmora_program_version out)
    set(version ${PROJECT_VERSION})
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE top RESULT_VARIABLE failed
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        get_filename_component(top "${top}" REALPATH)
        get_filename_component(source "${PROJECT_SOURCE_DIR}" REALPATH)
        # A source tree unpacked inside some other checkout is not that checkout's commit.
        if(NOT failed AND top STREQUAL source)
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE commit RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(NOT failed AND commit)
                set(version "${version}+git.${commit}")
                # HEAD's reflog changes with every commit and checkout.
                foreach(name HEAD logs/HEAD)
                    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${name}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
                    if(EXISTS "${file}")
                        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND
                            PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
                    endif()
                endforeach()
            endif()
        endif()
    endif()
    set(${out} ${version} PARENT_SCOPE)
endfunction()
