# The one version rule of the changelogs (cmake/changelogs.cmake), which
# the configure step applies: it holds for the tree's CHANGELOG.md and
# DEBIAN_CHANGELOG at the project version VERSION, and each planted
# disagreement below, in copies written into WORK, fails it with its own
# message.
cmake_minimum_required(VERSION 3.25)
if(NOT VERSION OR NOT CHANGELOG OR NOT DEBIAN_CHANGELOG OR NOT RULE OR NOT WORK)
    message(FATAL_ERROR "changelog_rule.cmake needs VERSION, CHANGELOG, DEBIAN_CHANGELOG, RULE and WORK")
endif()
file(MAKE_DIRECTORY "${WORK}")
file(READ "${CHANGELOG}" changelog)
file(READ "${DEBIAN_CHANGELOG}" debian_changelog)
string(REGEX MATCH "## \\[${VERSION}\\] - [0-9-]+" newest_heading "${changelog}")
if(NOT newest_heading)
    message(FATAL_ERROR "${CHANGELOG} has no section ## [${VERSION}] - DATE")
endif()

set(problems "")
# apply(NAME CHANGELOG_TEXT DEBIAN_TEXT EXPECTED): the rule over the two
# texts; EXPECTED empty: it must hold; else it must fail with a message
# that matches EXPECTED.
function(apply name changelog_text debian_text expected)
    file(WRITE "${WORK}/${name}.md" "${changelog_text}")
    file(WRITE "${WORK}/${name}.debian" "${debian_text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DVERSION=${VERSION} -DCHANGELOG=${WORK}/${name}.md
                            -DDEBIAN_CHANGELOG=${WORK}/${name}.debian -P ${RULE}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "" AND NOT status EQUAL 0)
        set(problem "${name}: the rule fails: ${output}")
    elseif(NOT expected STREQUAL "" AND status EQUAL 0)
        set(problem "${name}: the rule holds")
    elseif(NOT expected STREQUAL "" AND NOT output MATCHES "${expected}")
        set(problem "${name}: the rule fails without '${expected}': ${output}")
    else()
        return()
    endif()
    list(APPEND problems "${problem}")
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

apply(as_they_are "${changelog}" "${debian_changelog}" "")
string(REPLACE "${newest_heading}" "## [9.9.9] - 2026-12-31\n\n### Added\n\n- more\n\n${newest_heading}" newer "${changelog}")
apply(a_version_ahead "${newer}" "${debian_changelog}" "the newest version is 9\\.9\\.9")
string(REGEX REPLACE "## \\[${VERSION}\\] - [0-9-]+" "## [${VERSION}] - 1999-01-01" redated "${changelog}")
apply(another_date "${redated}" "${debian_changelog}" "the dates differ")
string(REPLACE "### Added" "### Improved" renamed "${changelog}")
apply(a_kind_of_its_own "${renamed}" "${debian_changelog}" "'Improved' is none of")
apply(a_debian_entry_ahead "${changelog}"
    "console-runtime (9.9.9) unstable; urgency=medium\n\n  * More.\n\n -- A <a@b.invalid>  Thu, 31 Dec 2026 08:00:00 +0000\n\n${debian_changelog}"
    "the newest entry is 9\\.9\\.9")

if(problems)
    list(JOIN problems "\n  " problem_lines)
    message(FATAL_ERROR "the changelog rule:\n  ${problem_lines}")
endif()
message(STATUS "the changelogs are in step with ${VERSION}, and the rule refuses each planted disagreement")
