# kolt9_resources: every embedded resource (tables, default files, artwork, fonts, factory library).
# kolt9_engine:    the instrument engine: the parameter and settings tables, the preset codec and
#                  files, the protocol (outgoing messages, the dispatcher of the instrument's
#                  replies), the MIDI ports, the library folders and the plug-in state. Every .cpp
#                  under Source/Parameters, Presets, Protocol, Midi and Storage; it links JUCE's
#                  non-GUI modules only and includes no GUI, plug-in or processor header (the test
#                  "engine.IncludesNoGuiHeader" checks that).
# kolt9_shared:    every other .cpp under Source/: the processor, the editor, the panels, the
#                  librarian and the looks, on JUCE's GUI and plug-in modules. Every deliverable,
#                  the processor-level tests, the benchmarks and the tools link it.
#
# kolt9_own_code(<target>) gives a target of ours the flags of our own code: warnings are fatal in
# the GCC build, and the sanitizer build instruments it.

file(GLOB_RECURSE KOLT9_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Resources/*.csv"
    "${CMAKE_SOURCE_DIR}/Resources/*.xml"
    "${CMAKE_SOURCE_DIR}/Resources/*.prefs"
    "${CMAKE_SOURCE_DIR}/Resources/*.zip"
    "${CMAKE_SOURCE_DIR}/Resources/*.syx"
    "${CMAKE_SOURCE_DIR}/Resources/*.png"
    "${CMAKE_SOURCE_DIR}/Resources/*.otf"
    "${CMAKE_SOURCE_DIR}/Resources/*.ttf")

juce_add_binary_data(kolt9_resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${KOLT9_RESOURCE_FILES})
set_target_properties(kolt9_resources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# JUCE regenerates the resource code only when the list of files changes; make it follow
# their contents too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_kolt9_resources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${KOLT9_RESOURCE_FILES})

#==================================================================================================
# The flags of our own code.
add_library(kolt9_own_flags INTERFACE)
if(KOLT9_SANITIZE)
    # Our code only: JUCE's modules stay as the release build compiles them. Little optimisation
    # and line tables keep the instrumented build quick and its reports exact.
    target_compile_options(kolt9_own_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g1)
    target_link_options(kolt9_own_flags INTERFACE -fsanitize=address,undefined)
endif()

set(KOLT9_WERROR $<$<CXX_COMPILER_ID:GNU>:-Werror>)

# Most of the time of compiling one of our files goes into reading JUCE's module headers (about
# 5 of 9 seconds for a test file): our targets compile their files in batches, each batch one
# compilation that reads the headers once. (GCC's precompiled headers of these modules are
# 170 to 350 MB each and cost more to load than they save.)
option(KOLT9_UNITY_BUILD "Compile our own files in batches" ON)
set(KOLT9_UNITY_BATCH_SIZE 8 CACHE STRING "Files of ours in one compilation")

function(kolt9_own_code target)
    get_target_property(sources ${target} SOURCES)
    set(frameworkSources ${sources})
    list(FILTER frameworkSources INCLUDE REGEX "^/usr/")
    if(frameworkSources)
        # Warnings are fatal in our files only (a file with options of its own is never batched).
        list(FILTER sources EXCLUDE REGEX "^/usr/")
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS "${KOLT9_WERROR}")
    else()
        target_compile_options(${target} PRIVATE ${KOLT9_WERROR})
        if(KOLT9_UNITY_BUILD)
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KOLT9_UNITY_BATCH_SIZE})
            # In a batch every file but the batch itself counts as a header to GCC, which then
            # takes a class of one file that uses a type of that file's anonymous namespace for
            # a fault.
            target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
            # A file that opens a namespace for all of its text would open it for the files after
            # it in the batch too: such a file compiles alone.
            get_target_property(sourceDir ${target} SOURCE_DIR)
            foreach(source IN LISTS sources)
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" OUTPUT_VARIABLE path)
                if(path MATCHES "\\.cpp$")
                    file(STRINGS "${path}" opensNamespace REGEX "^using namespace ")
                    if(opensNamespace)
                        set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
                    endif()
                endif()
            endforeach()
        endif()
    endif()
    target_link_libraries(${target} PRIVATE kolt9_own_flags)
endfunction()

set(KOLT9_VISIBILITY
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

#==================================================================================================
set(KOLT9_ENGINE_FOLDERS Parameters Presets Protocol Midi Storage)
set(KOLT9_ENGINE_SOURCES)
foreach(folder IN LISTS KOLT9_ENGINE_FOLDERS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/${folder}/*.cpp")
    list(APPEND KOLT9_ENGINE_SOURCES ${sources})
endforeach()

add_library(kolt9_engine STATIC ${KOLT9_ENGINE_SOURCES})
target_include_directories(kolt9_engine PUBLIC "${CMAKE_SOURCE_DIR}/Source")
target_link_libraries(kolt9_engine PUBLIC kolt9_juce_base kolt9_resources)
# Whoever links the engine is instrumented with it.
target_link_libraries(kolt9_engine PUBLIC kolt9_own_flags)
set_target_properties(kolt9_engine PROPERTIES ${KOLT9_VISIBILITY})
kolt9_own_code(kolt9_engine)

#==================================================================================================
file(GLOB_RECURSE KOLT9_SHARED_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/*.cpp")
list(REMOVE_ITEM KOLT9_SHARED_SOURCES ${KOLT9_ENGINE_SOURCES})
# The plug-in's entry point carries the MIDI port handler programs: only the plug-ins link it.
list(REMOVE_ITEM KOLT9_SHARED_SOURCES "${CMAKE_SOURCE_DIR}/Source/PluginEntry.cpp")

add_library(kolt9_shared STATIC EXCLUDE_FROM_ALL ${KOLT9_SHARED_SOURCES})
target_link_libraries(kolt9_shared PUBLIC kolt9_engine kolt9_juce_plugin)
set_target_properties(kolt9_shared PROPERTIES ${KOLT9_VISIBILITY})
kolt9_own_code(kolt9_shared)
# The framework's X11 declarations bring Xlib's macros (None, Window, Bool ...): alone.
set_property(SOURCE "${CMAKE_SOURCE_DIR}/Source/Editor/PendingWindowEvents.cpp" "${CMAKE_SOURCE_DIR}/Source/Editor/X11Windows.cpp"
             TARGET_DIRECTORY kolt9_shared
             PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
# On its own too, so the batches of the others stay as they were (some share helper names).
set_property(SOURCE "${CMAKE_SOURCE_DIR}/Source/Editor/BoxTie.cpp" TARGET_DIRECTORY kolt9_shared
             PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
