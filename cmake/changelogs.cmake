# The one version rule of the two changelogs: CHANGELOG.md (Keep a
# Changelog) and cmake/debian/changelog (Debian's) name the same versions,
# newest first, each with the same date, and the newest is the project
# version. CHANGELOG.md may begin with an Unreleased section; each version
# of it holds at least one of Keep a Changelog's kinds of change and nothing
# else.
#
#   check_changelogs(VERSION CHANGELOG DEBIAN_CHANGELOG): a fatal error
#   that names each disagreement.
#
# packaging.cmake calls it when configuring; run as a script (cmake
# -DVERSION=... -DCHANGELOG=... -DDEBIAN_CHANGELOG=... -P changelogs.cmake)
# it checks the files given, as the test of the rule does.
include_guard(GLOBAL)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_policy(VERSION 3.25)
endif()

function(check_changelogs version changelog debian_changelog)
    set(problems "")

    # CHANGELOG.md: "## [VERSION] - YYYY-MM-DD", then "### KIND" headings.
    file(STRINGS "${changelog}" lines)
    set(kinds Added Changed Deprecated Removed Fixed Security)
    set(release_versions "")
    set(release_dates "")
    set(section "")
    set(section_kinds 0)
    set(first_section TRUE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ")
            if(section AND NOT section STREQUAL "Unreleased" AND section_kinds EQUAL 0)
                list(APPEND problems "CHANGELOG.md: ${section} lists no change")
            endif()
            set(section_kinds 0)
            if(line MATCHES "^## \\[Unreleased\\]$" AND first_section)
                set(section Unreleased)
            elseif(line MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
                set(section ${CMAKE_MATCH_1})
                list(APPEND release_versions ${CMAKE_MATCH_1})
                list(APPEND release_dates ${CMAKE_MATCH_2})
            else()
                list(APPEND problems "CHANGELOG.md: a section neither [Unreleased] first nor [X.Y.Z] - YYYY-MM-DD: ${line}")
                set(section "")
            endif()
            set(first_section FALSE)
        elseif(line MATCHES "^### (.*)$")
            if(NOT CMAKE_MATCH_1 IN_LIST kinds)
                list(APPEND problems "CHANGELOG.md: ${section}: '${CMAKE_MATCH_1}' is none of ${kinds}")
            endif()
            math(EXPR section_kinds "${section_kinds} + 1")
        endif()
    endforeach()
    if(section AND NOT section STREQUAL "Unreleased" AND section_kinds EQUAL 0)
        list(APPEND problems "CHANGELOG.md: ${section} lists no change")
    endif()

    # Debian's: "PACKAGE (VERSION) DISTRIBUTION; urgency=...", and its
    # trailer " -- NAME <MAIL>  Tue, 22 Dec 2026 08:00:00 +0000".
    file(STRINGS "${debian_changelog}" lines)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(debian_versions "")
    set(debian_dates "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\) ")
            list(APPEND debian_versions ${CMAKE_MATCH_1})
        elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
            set(day ${CMAKE_MATCH_1})
            set(year ${CMAKE_MATCH_3})
            list(FIND months ${CMAKE_MATCH_2} month)
            math(EXPR month "${month} + 1")
            string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
            string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
            list(APPEND debian_dates "${year}-${month}-${day}")
        endif()
    endforeach()

    if(NOT release_versions)
        list(APPEND problems "CHANGELOG.md names no version")
    else()
        list(GET release_versions 0 newest)
        if(NOT newest STREQUAL version)
            list(APPEND problems "CHANGELOG.md: the newest version is ${newest}, the project's ${version}")
        endif()
    endif()
    if(NOT debian_versions)
        list(APPEND problems "cmake/debian/changelog names no version")
    else()
        list(GET debian_versions 0 newest)
        if(NOT newest STREQUAL version)
            list(APPEND problems "cmake/debian/changelog: the newest entry is ${newest}, the project's ${version}")
        endif()
    endif()
    if(NOT release_versions STREQUAL debian_versions)
        list(APPEND problems "the versions differ: CHANGELOG.md ${release_versions}, cmake/debian/changelog ${debian_versions}")
    elseif(NOT release_dates STREQUAL debian_dates)
        list(APPEND problems "the dates differ: CHANGELOG.md ${release_dates}, cmake/debian/changelog ${debian_dates}")
    endif()

    if(problems)
        list(JOIN problems "\n  " problem_lines)
        message(FATAL_ERROR "The changelogs are not in step with the project version ${version}:\n  ${problem_lines}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    check_changelogs("${VERSION}" "${CHANGELOG}" "${DEBIAN_CHANGELOG}")
    message(STATUS "the changelogs are in step with the project version ${VERSION}")
endif()
