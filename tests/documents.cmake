# Every shell example of the documents runs as a test, labelled docs
# (`ctest -L docs` runs these alone) and quick, the tier they belong to.
# The markdown documents are cram transcripts as they stand: an indented line "    $ command" is run and
# the indented lines after it are its expected output, with (glob) and
# (re) lines for the figures of a build; examples in fenced blocks are not
# run, and the text beside each says why. A manual page's EXAMPLES are
# turned into a transcript when its test runs (support/man_examples.py). Each
# transcript runs in an empty folder (cram's) as if in the source tree:
# tools/ and examples/ are links to the tree's, made there by the shell's
# start-up file documents/in_source_tree.sh (BASH_ENV). This build's
# programs and console-runtime-locate come first on PATH, and
# PKG_CONFIG_PATH and CMAKE_PREFIX_PATH name this build's development files
# installed into a prefix of the build folder (the fixture
# documents_prefix).
#
# Only where this build's programs run here as they are, and a program of
# a user's links this build's library as it is: not in a cross build, nor
# for programs from elsewhere (wine), nor in a sanitizer or coverage build,
# whose library wants the sanitizers' or gcov's run time linked too.
if(CMAKE_CROSSCOMPILING OR PROGRAM_DIR OR SANITIZERS OR COVERAGE)
    return()
endif()

set(documents_python /usr/bin/python3)
execute_process(COMMAND ${documents_python} -m cram --version RESULT_VARIABLE cram_missing OUTPUT_QUIET ERROR_QUIET)
if(cram_missing)
    message(FATAL_ERROR "the documents' transcripts need Debian's python3-cram (tools/install-packages tests)")
endif()

set(documents_dir ${CMAKE_BINARY_DIR}/documents)
set(documents_prefix ${documents_dir}/prefix)
add_test(NAME documents_prefix
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${documents_prefix} --component development)
set_tests_properties(documents_prefix PROPERTIES FIXTURES_SETUP documents_prefix LABELS "docs;quick")

file(CONFIGURE OUTPUT ${documents_dir}/in_source_tree.sh CONTENT [[
# Read by the shell of each transcript before its first command.
for folder in tools examples; do
    [ -e "$folder" ] || ln -s "@PROJECT_SOURCE_DIR@/$folder" "$folder"
done
unset BASH_ENV
]] @ONLY)

# run_transcript(NAME TRANSCRIPT INDENT PREPARE...): cram over TRANSCRIPT,
# a file of the build folder that the command PREPARE makes from the
# document when the test runs, so that a test always reads the document as
# it stands (and cram's FILE.err, written beside the transcript when the
# output differs, stays out of the source tree).
function(run_transcript name transcript indent)
    add_test(NAME ${name}
        COMMAND /bin/sh -c "\"$@\" && exec '${documents_python}' -m cram --shell=/bin/bash --indent=${indent} '${transcript}'"
                prepare ${ARGN})
    set_tests_properties(${name} PROPERTIES
        LABELS "docs;quick"
        FIXTURES_REQUIRED documents_prefix
        ENVIRONMENT_MODIFICATION
            "BASH_ENV=set:${documents_dir}/in_source_tree.sh;PATH=path_list_prepend:${CMAKE_RUNTIME_OUTPUT_DIRECTORY};PKG_CONFIG_PATH=set:${documents_prefix}/${CMAKE_INSTALL_LIBDIR}/pkgconfig;CMAKE_PREFIX_PATH=set:${documents_prefix}")
endfunction()

# The markdown documents, indented by 4 so that a transcript renders as
# code: each copied as it stands (tools/README.md's test is docs_tools_README).
set(markdown_documents README.md docs/hosts.md docs/library.md docs/testing.md docs/performance.md tools/README.md)
file(MAKE_DIRECTORY ${documents_dir}/docs ${documents_dir}/tools ${documents_dir}/man)
foreach(document IN LISTS markdown_documents)
    string(REGEX REPLACE "^(docs/)?(.*)\\.md$" "\\2" stem "${document}")
    string(REPLACE "/" "_" stem "${stem}")
    run_transcript(docs_${stem} ${documents_dir}/${document} 4
        ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${document} ${documents_dir}/${document})
endforeach()

# The manual pages' EXAMPLES, turned into transcripts with cram's default
# indent of 2.
foreach(page IN LISTS manual_pages)
    run_transcript(docs_man_${page} ${documents_dir}/man/${page}.t 2
        ${documents_python} ${CMAKE_CURRENT_LIST_DIR}/support/man_examples.py ${PROJECT_SOURCE_DIR}/man/${page}
        ${documents_dir}/man/${page}.t)
endforeach()
