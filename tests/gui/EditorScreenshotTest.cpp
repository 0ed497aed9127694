#include "Screenshots.h"

// Writes the README's pictures of the editor when KOLT9_SCREENSHOT_DIR names a folder.

namespace
{
    using Screenshots::writePng;
}

class EditorScreenshots : public ScreenshotTest
{
protected:
    /** A small library folder with presets of a few categories, the second one loaded. */
    void fillLibrary (PluginAudioProcessor& p)
    {
        auto library = p.getFolders().userPresetsFolder;
        const std::pair<const char*, int> presets[] = { { "Warm Pad", 7 }, { "Deep Bass", 1 }, { "Glass Keys", 2 },
                                                        { "Sync Lead", 3 }, { "Night Drone", 4 } };
        for (auto& [name, category] : presets)
        {
            SysexReader preset;
            preset.setPresetName (name);
            preset.setPresetCategory (category);
            preset.writePresetToFile (library.getChildFile (juce::String (name) + ".syx"));
        }

        p.getProperties().setValue ("PresetSelectorFolder", library.getFullPathName());
        loaded = library.getChildFile ("Deep Bass.syx");
        p.currentPreset = std::make_unique<SysexReader> (loaded);
    }

    juce::File loaded;
};

TEST_F (EditorScreenshots, WriteTheReadmePictures)
{
    auto& p = processor();
    fillLibrary (p);

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    p.editor = window->getEditor();
    auto& editor = *window->getEditor();
    editor.panelLibrarian->loadedFile = loaded;
    editor.updateCategoryAndPresetSelectorsV1();
    editor.panelEditor->updateParametersFromFilter();
    editor.panelExtended->updateParametersFromFilter();

    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor.png"));
    writePng (editor, { 0, 0, 1440, 102 }, folder.getChildFile ("editor-top-bar.png"));

    window->getWindowComponent().setBounds (0, 0, 720, 426);
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor-720.png"));

    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    window->fold (true);
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor-folded.png"));
}
