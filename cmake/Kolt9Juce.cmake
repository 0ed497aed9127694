# JUCE's modules, each compiled once, in one of three libraries:
#   kolt9_juce_base    core, events, data structures, audio basics, audio devices, cryptography:
#                      no GUI, the engine's set
#   kolt9_juce_ui      graphics, GUI basics, GUI extra, audio formats
#   kolt9_juce_plugin  audio processors and audio utils, plug-in hosting off
#
# JUCE hands its modules out as interface targets whose sources every target that links one
# compiles again. Here the module targets keep only what using a module takes (include paths,
# definitions, system libraries) and their sources go to these libraries. A program that needs a
# module built another way (the host test, with plug-in hosting) compiles that module's sources
# itself, from kolt9_juce_module_sources().
#
# The modules get no sanitizer and none of our own flags: every stage of the test run compiles
# them alike, so the compiler cache shares their objects between the stages. (The fuzzer build
# instruments everything it builds, JUCE's non-GUI modules included.)

# The JUCE settings of every file that includes JUCE, ours and JUCE's own alike.
add_library(kolt9_juce_config INTERFACE)
target_compile_definitions(kolt9_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    # juce::URL reaches HTTPS servers through libcurl.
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
target_link_libraries(kolt9_juce_config INTERFACE
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
# GCC 12 reports JUCE's ListenerList iterators as dangling pointers; they are not.
target_compile_options(kolt9_juce_config INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# kolt9_juce_module_sources(<module> <variable>): the sources of one JUCE module.
function(kolt9_juce_module_sources module variable)
    get_property(sources GLOBAL PROPERTY KOLT9_JUCE_SOURCES_${module})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# Built only when something that is built needs them (a fuzzer build needs only the base).
function(kolt9_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;LINK" ${ARGN})
    add_library(${name} STATIC EXCLUDE_FROM_ALL)
    foreach(module IN LISTS ARG_MODULES)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        set_property(GLOBAL PROPERTY KOLT9_JUCE_SOURCES_${module} ${sources})
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
        target_sources(${name} PRIVATE ${sources})
        target_link_libraries(${name} PUBLIC juce::${module})
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_LINK} kolt9_juce_config)
    # Plug-ins are loaded into hosts beside other JUCE plug-ins: nothing of JUCE's is exported.
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

kolt9_add_juce_library(kolt9_juce_base
    MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices juce_cryptography
    LINK juce::pkgconfig_JUCE_CURL_LINUX_DEPS)

kolt9_add_juce_library(kolt9_juce_ui
    MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_formats
    # Debian's JUCE decodes images with the system's libpng and libjpeg.
    LINK kolt9_juce_base juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

kolt9_add_juce_library(kolt9_juce_plugin
    MODULES juce_audio_processors juce_audio_utils
    LINK kolt9_juce_ui)
