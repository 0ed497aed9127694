# kolt9_resources: every embedded resource (tables, default files, artwork, fonts, factory library).
# kolt9_shared:    our own code and the JUCE modules, compiled once; every deliverable, the tests,
#                  the benchmarks, the fuzzers and the tools link it.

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

file(GLOB_RECURSE KOLT9_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Source/*.cpp")
# The plug-in's entry point carries the MIDI port handler programs: only the plug-ins link it.
list(REMOVE_ITEM KOLT9_SOURCES "${CMAKE_SOURCE_DIR}/Source/PluginEntry.cpp")

add_library(kolt9_shared STATIC ${KOLT9_SOURCES})

target_include_directories(kolt9_shared PUBLIC "${CMAKE_SOURCE_DIR}/Source")

target_link_libraries(kolt9_shared
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::juce_cryptography
    PUBLIC
        kolt9_resources
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        # HTTPS for the share page: JUCE's web requests go through libcurl.
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# GCC 12 reports JUCE's ListenerList iterators as dangling pointers; they are not.
target_compile_options(kolt9_shared PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

target_compile_definitions(kolt9_shared
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_APPLICATION_NAME_STRING="Kolt 9 Editor"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# The JUCE modules are linked privately (so their sources are compiled here only), so hand their
# include paths and settings on to whoever links this library.
target_include_directories(kolt9_shared INTERFACE
    $<TARGET_PROPERTY:kolt9_shared,INCLUDE_DIRECTORIES>)
target_compile_definitions(kolt9_shared INTERFACE
    $<TARGET_PROPERTY:kolt9_shared,COMPILE_DEFINITIONS>)

set_target_properties(kolt9_shared PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Our own sources must build without warnings; JUCE's module sources keep JUCE's own behaviour.
# (The GCC build is the reference; other compilers' extra warnings are shown, not fatal.)
set(KOLT9_WERROR $<$<CXX_COMPILER_ID:GNU>:-Werror>)
set_source_files_properties(${KOLT9_SOURCES} PROPERTIES COMPILE_OPTIONS "${KOLT9_WERROR}")
