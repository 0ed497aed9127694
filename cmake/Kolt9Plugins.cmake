# The plug-in "Kolt 9 Editor" (VST3, LV2, VST2) and its instrument build "Kolt 9 Editor-VI" (VST3).
# Both hold only JUCE's format wrappers; everything else comes from kolt9_shared.

juce_set_vst2_sdk_path("${CMAKE_SOURCE_DIR}/cmake/vst2")

function(kolt9_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE;IS_SYNTH;LV2URI" "FORMATS;VST3_CATEGORIES" ${ARGN})

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "Zorv Music Inc."
        COMPANY_WEBSITE "https://zorvmusic.example"
        BUNDLE_ID "com.zorvmusic.${target}"
        PLUGIN_MANUFACTURER_CODE Zorv
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        DESCRIPTION "Editor and librarian for the Kolt 9 synthesizer"
        VERSION ${PROJECT_VERSION}
        IS_SYNTH ${ARG_IS_SYNTH}
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        NEEDS_CURL TRUE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES ${ARG_VST3_CATEGORIES}
        LV2URI "${ARG_LV2URI}"
        FORMATS ${ARG_FORMATS})

    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/Source/PluginEntry.cpp")
    set_source_files_properties("${CMAKE_SOURCE_DIR}/Source/PluginEntry.cpp" PROPERTIES COMPILE_OPTIONS "${KOLT9_WERROR}")
    target_link_libraries(${target} PRIVATE kolt9_shared kolt9_handler_images)
    # Debian's JUCE ignores LV2URI; the wrapper reads the URI from this definition.
    target_compile_definitions(${target} PUBLIC JucePlugin_LV2URI="${ARG_LV2URI}")
endfunction()

kolt9_add_plugin(Kolt9Editor
    PRODUCT_NAME "Kolt 9 Editor"
    PLUGIN_CODE K9Ed
    IS_SYNTH FALSE
    VST3_CATEGORIES Fx Tools
    LV2URI "https://zorvmusic.example/plugins/kolt9editor"
    FORMATS VST3 LV2 VST)

kolt9_add_plugin(Kolt9EditorVI
    PRODUCT_NAME "Kolt 9 Editor-VI"
    PLUGIN_CODE K9Vi
    IS_SYNTH TRUE
    VST3_CATEGORIES Instrument Synth
    LV2URI "https://zorvmusic.example/plugins/kolt9editor-vi"
    FORMATS VST3)
