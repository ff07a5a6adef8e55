# The ways the console run time is compiled. Each is declared by one call
# of runtime_variant, and runtime/README.md keeps their table: what each
# is for and who links it.
#
#   runtime_variant(NAME
#       [PLATFORM FOLDER | PLATFORM_SOURCES SOURCE... | HEADERS_ONLY]
#       [FLAGS TARGET...] [CORE_FROM VARIANT]
#       [POSITION_INDEPENDENT] [EXCLUDE_FROM_ALL])
#
# NAME is a static library of the run time's core and one platform layer.
# Its two halves are object libraries of their own, NAME_core and
# NAME_platform, for the programs that link objects rather than an archive
# and for the checks on object files; its users get the public headers
# (runtime/include) and C++17.
#
#   PLATFORM FOLDER     a folder under runtime/platform/ (win32,
#                       linux/c_library): the sources that its sources.cmake
#                       names, after those of each folder above it, which
#                       hold what the platforms below them share (linux/
#                       has the Linux layer over its system calls, its
#                       subfolders the two ways of making them)
#   PLATFORM_SOURCES    a platform that lives elsewhere, by its sources (the
#                       tests' scripted platform); they may include the
#                       platform interface as "platform/platform.h" too
#   HEADERS_ONLY        no code at all: an interface library of the public
#                       headers, for code that is linked with one variant or
#                       another
#   FLAGS               interface libraries that the core and the platform
#                       are compiled with, beside the project's warnings and
#                       its language subset (freestanding_code)
#   CORE_FROM           no core of its own: that variant's, compiled with
#                       the same flags
#   POSITION_INDEPENDENT  code that a shared object can hold
#   EXCLUDE_FROM_ALL    built only when something links it
#
# The sources.cmake of a folder of the run time (runtime/core/ and each
# platform folder) names its sources in runtime_folder_sources, relative to
# the folder, and may check that the toolchain has what they need.
get_filename_component(runtime_source_root ${CMAKE_CURRENT_LIST_DIR}/../runtime ABSOLUTE)

# runtime_sources_of(FOLDER OUT): the sources of runtime/FOLDER, as
# absolute paths, in OUT.
function(runtime_sources_of folder out)
    set(list_file ${runtime_source_root}/${folder}/sources.cmake)
    if(NOT EXISTS ${list_file})
        message(FATAL_ERROR "runtime/${folder} has no sources.cmake")
    endif()
    set(runtime_folder_sources "")
    include(${list_file})
    list(TRANSFORM runtime_folder_sources PREPEND ${runtime_source_root}/${folder}/)
    set(${out} ${runtime_folder_sources} PARENT_SCOPE)
endfunction()

function(runtime_variant name)
    cmake_parse_arguments(PARSE_ARGV 1 variant "HEADERS_ONLY;POSITION_INDEPENDENT;EXCLUDE_FROM_ALL"
                          "PLATFORM;CORE_FROM" "PLATFORM_SOURCES;FLAGS")
    if(variant_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "runtime_variant(${name}): unknown arguments ${variant_UNPARSED_ARGUMENTS}")
    endif()
    set(public_headers ${runtime_source_root}/include)

    if(variant_HEADERS_ONLY)
        if(variant_PLATFORM OR variant_PLATFORM_SOURCES OR variant_FLAGS OR variant_CORE_FROM)
            message(FATAL_ERROR "runtime_variant(${name}): HEADERS_ONLY compiles nothing")
        endif()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${public_headers})
        target_compile_features(${name} INTERFACE cxx_std_17)
        return()
    endif()

    # The platform layer: a folder of runtime/platform/ with the folders
    # above it, outermost first, or sources from elsewhere.
    if(variant_PLATFORM AND NOT variant_PLATFORM_SOURCES)
        set(platform_sources "")
        set(folder platform)
        string(REPLACE "/" ";" steps ${variant_PLATFORM})
        foreach(step IN LISTS steps)
            string(APPEND folder /${step})
            # A folder above may have no sources of its own; the platform's
            # own folder must.
            if(EXISTS ${runtime_source_root}/${folder}/sources.cmake OR folder STREQUAL "platform/${variant_PLATFORM}")
                runtime_sources_of(${folder} sources)
                list(APPEND platform_sources ${sources})
            endif()
        endforeach()
    elseif(variant_PLATFORM_SOURCES AND NOT variant_PLATFORM)
        set(platform_sources ${variant_PLATFORM_SOURCES})
    else()
        message(FATAL_ERROR "runtime_variant(${name}): one of PLATFORM, PLATFORM_SOURCES or HEADERS_ONLY")
    endif()

    set(exclude "")
    if(variant_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    set(parts ${name}_platform)
    add_library(${name}_platform OBJECT ${exclude} ${platform_sources})
    if(variant_CORE_FROM)
        if(variant_FLAGS OR variant_POSITION_INDEPENDENT)
            message(FATAL_ERROR "runtime_variant(${name}): a core from ${variant_CORE_FROM} has its flags")
        endif()
        set(core ${variant_CORE_FROM}_core)
    else()
        set(core ${name}_core)
        runtime_sources_of(core core_sources)
        add_library(${core} OBJECT ${exclude} ${core_sources})
        list(PREPEND parts ${core})
    endif()
    foreach(part IN LISTS parts)
        # A header of another folder of the run time is included by its
        # path below runtime/ ("platform/platform.h").
        target_include_directories(${part} PUBLIC ${public_headers} PRIVATE ${runtime_source_root})
        target_link_libraries(${part} PRIVATE project_warnings no_exceptions_no_rtti ${variant_FLAGS})
        # The headers need C++17 (std::is_trivially_copyable_v in frame.h).
        target_compile_features(${part} PUBLIC cxx_std_17)
        if(variant_POSITION_INDEPENDENT)
            set_target_properties(${part} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
    endforeach()

    # The library itself holds the objects alone and links nothing, so
    # that it can be installed and exported as it is.
    add_library(${name} STATIC ${exclude} $<TARGET_OBJECTS:${core}> $<TARGET_OBJECTS:${name}_platform>)
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${public_headers}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${name} INTERFACE cxx_std_17)
endfunction()
