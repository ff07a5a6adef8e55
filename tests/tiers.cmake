# Two tiers: the long sweeps (millions of generated cases, inputs of many
# megabytes) are labelled long, every other test quick, so that
# `ctest -L quick` is the loop to run while changing the code and the whole
# suite is check's and CI's.

# discover_tiered_tests(TARGET LABELS LONG_TESTS [PROPERTY VALUE...]):
# gtest_discover_tests for TARGET, its tests labelled LABELS (a list, which
# may be empty) and their tier, with the properties given. LONG_TESTS names
# the executable's long tests (GoogleTest names, or patterns of them such
# as LargeInput.*). (The discovery writes every property value as one word,
# so the labels, a list, are set by a file of the calling folder's own that
# CTest reads after the discovered tests, from the lists of their names.)
function(discover_tiered_tests target labels long_tests)
    set(properties ENVIRONMENT "SKIP_REASONS_FILE=${skip_reasons_file}" ${ARGN})
    set(tiers quick)
    set(quick_filter "")
    if(long_tests)
        list(APPEND tiers long)
        list(JOIN long_tests ":" long_filter)
        set(quick_filter "-${long_filter}")
    endif()
    set(label_rules "")
    foreach(tier IN LISTS tiers)
        set(filter ${${tier}_filter})
        set(tier_labels ${labels})
        list(APPEND tier_labels ${tier})
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 TEST_FILTER "${filter}" TEST_LIST ${target}_${tier}_tests
            PROPERTIES ${properties})
        string(APPEND label_rules "if(${target}_${tier}_tests)\n"
            "    set_tests_properties(\${${target}_${tier}_tests} PROPERTIES LABELS \"${tier_labels}\")\n"
            "endif()\n")
    endforeach()
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
    file(WRITE ${label_file} "${label_rules}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# label_untiered_tests(): the tests that the calling folder registered
# with add_test are quick unless labelled long. Each folder's list ends
# with it (a folder's tests are seen from that folder alone).
function(label_untiered_tests)
    get_property(checks DIRECTORY PROPERTY TESTS)
    foreach(check IN LISTS checks)
        get_test_property(${check} LABELS labels)
        if(NOT labels)
            set(labels "")
        endif()
        if(NOT "long" IN_LIST labels)
            list(APPEND labels quick)
            set_tests_properties(${check} PROPERTIES LABELS "${labels}")
        endif()
    endforeach()
endfunction()
