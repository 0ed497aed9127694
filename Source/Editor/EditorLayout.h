#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <string_view>

/** Where the editor places its pages and top-bar controls: fractions of the editor's width
    and height, each rounded to the nearest pixel, so the whole design scales. Keyed by the
    editor's member names. */
struct EditorLayoutEntry
{
    std::string_view member;
    float x, y, w, h;
    int yOffsetPixels = 0;

    juce::Rectangle<int> boundsIn (int width, int height) const
    {
        return { juce::roundToInt (x * (float) width),
                 juce::roundToInt (y * (float) height) + yOffsetPixels,
                 juce::roundToInt (w * (float) width),
                 juce::roundToInt (h * (float) height) };
    }
};

// The lower pages start two pixels above the end of the main panel, so no seam shows between them.
inline constexpr std::array<EditorLayoutEntry, 22> editorLayout { {
    { "panelEditor",               0.0f,    0.0f,    1.0f,    0.6174f },
    { "panelSetup",                0.0f,    0.615f,  1.0f,    0.385f  },
    { "panelSequencer",            0.0f,    0.615f,  1.0f,    0.385f  },
    { "panelMapping",              0.0f,    0.615f,  1.0f,    0.385f  },
    { "panelExtended",             0.0f,    0.615f,  1.0f,    0.385f  },
    { "panelLibrarian",            0.0f,    0.1197f, 1.0f,    0.8803f },
    { "categorySelector_k",        0.4604f, 0.0599f, 0.1444f, 0.0258f, 2 },
    { "categorySelectorLabel_l",   0.4604f, 0.0563f, 0.1333f, 0.0282f, 2 },
    { "categoryIncrement_k",       0.5924f, 0.054f,  0.0104f, 0.0235f },
    { "categoryDecrement_k",       0.5924f, 0.0681f, 0.0104f, 0.0235f },
    { "showEditor_k",              0.0215f, 0.0505f, 0.025f,  0.0282f },
    { "showSequencer_k",           0.0771f, 0.0505f, 0.025f,  0.0282f },
    { "showSetup_k",               0.1326f, 0.0505f, 0.025f,  0.0282f },
    { "showMapping_k",             0.1889f, 0.0505f, 0.025f,  0.0282f },
    { "showLibrarian_k",           0.2438f, 0.0505f, 0.025f,  0.0282f },
    { "save_k",                    0.6181f, 0.0505f, 0.025f,  0.0282f },
    { "saveAs_k",                  0.6806f, 0.0505f, 0.025f,  0.0282f },
    { "captureHardwareSettings_k", 0.7431f, 0.0505f, 0.025f,  0.0282f },
    { "randomize_k",               0.8056f, 0.0505f, 0.025f,  0.0282f },
    { "initPreset_k",              0.8674f, 0.0505f, 0.025f,  0.0282f },
    { "MidiInLed_k",               0.9382f, 0.0293f, 0.0417f, 0.0704f },
    { "presetSelector_k",          0.3035f, 0.0352f, 0.1444f, 0.0516f },
} };

inline const EditorLayoutEntry* findEditorLayout (std::string_view member)
{
    for (auto& entry : editorLayout)
        if (entry.member == member)
            return &entry;
    return nullptr;
}

/** The editor's background pictures, drawn whole and stretched into these fractions of its size. */
namespace EditorFrames
{
    inline juce::Rectangle<int> topBar (int w, int h)      { return { 0, 0, w, juce::roundToInt (0.1082f * (float) h) }; }
    inline juce::Rectangle<int> bottom (int w, int h)      { return { 0, juce::roundToInt (0.973f * (float) h), w, juce::roundToInt (0.027f * (float) h) }; }
    inline juce::Rectangle<int> left (int w, int h)        { return { 0, 0, juce::roundToInt (0.0056f * (float) w), h }; }
    inline juce::Rectangle<int> right (int w, int h)       { return { juce::roundToInt (0.9931f * (float) w), 0, juce::roundToInt (0.0069f * (float) w), h }; }
}
