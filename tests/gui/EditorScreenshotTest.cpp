/*
 * Puts a processor into a known state, opens its editor window and saves pictures of the whole
 * window or parts of it. Presets, and the sequence where one is needed, are prepared before the
 * window is built. The selectors and panels are then refreshed by hand, and the message loop is
 * pumped before each new layout is captured.
 */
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
            // A fresh reader for each preset, so nothing carries over from the one before.
            SysexReader preset;
            preset.setPresetName (name);
            preset.setPresetCategory (category);
            preset.writePresetToFile (library.getChildFile (juce::String (name) + ".syx"));
        }

        p.getProperties().setValue ("PresetSelectorFolder", library.getFullPathName());
        // Has to match a name in the table above, and is read only after the loop has written it.
        loaded = library.getChildFile ("Deep Bass.syx");
        p.currentPreset = std::make_unique<SysexReader> (loaded);
    }

    // Set by fillLibrary, which must run before a test hands this to the librarian panel.
    juce::File loaded;
};

TEST_F (EditorScreenshots, WriteTheReadmePictures)
{
    auto& p = processor();
    fillLibrary (p);

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    p.editor = window->getEditor();
    auto& editor = *window->getEditor();
    // Set before the selectors are refreshed, so the loaded file is already known to the panel.
    editor.panelLibrarian->loadedFile = loaded;
    editor.updateCategoryAndPresetSelectorsV1();
    // The preset was placed straight into the processor, so the panels are told to reread their
    // values.
    editor.panelEditor->updateParametersFromFilter();
    editor.panelExtended->updateParametersFromFilter();

    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    // Gives pending layout and repaint messages time to run before the capture.
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor.png"));
    writePng (editor, { 0, 0, 1440, 102 }, folder.getChildFile ("editor-top-bar.png"));

    // Exactly half of 1440 by 852, so the proportions stay the same.
    window->getWindowComponent().setBounds (0, 0, 720, 426);
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor-720.png"));

    // Back to full size first, so the folded picture does not start from the half-size window.
    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    window->fold (true);
    pump (200);
    writePng (*window, window->getLocalBounds(), folder.getChildFile ("editor-folded.png"));
}

TEST_F (EditorScreenshots, WriteTheSequencerPicture)
{
    auto& p = processor();
    fillLibrary (p);

    // A two-bar bass line over the first page: root, fifth and octave, an accent on each beat.
    const int notes[] = { 36, 36, 48, 36, 43, 36, 46, 48, 36, 36, 48, 39, 43, 41, 39, 43 };
    {
        // Held only while the steps are written; the closing brace releases it before the
        // parameters are set.
        const juce::ScopedLock guard (p.currentPresetLock);
        auto& sequence = p.currentPreset->sequence;
        for (int k = 0; k < 64; ++k)
        {
            auto& step = sequence.steps[(size_t) k];
            // The 16 notes repeat four times to fill all 64 steps.
            step.pitch1 = (juce::uint16) notes[k % 16];
            step.pitch2 = (juce::uint16) (notes[k % 16] + 12);
            step.velocity = (juce::uint16) (k % 4 == 0 ? 120 : 80);
            // A rising ramp every eight steps: k % 8 = 0 gives 128 - 96 = 32, and 7 gives 128 + 72
            // = 200.
            step.modulation = (juce::uint16) (128 + ((k % 8) - 4) * 24);
            step.tie = k % 16 == 6 ? 1 : 0;
            step.rest = k % 16 == 11 ? 1 : 0;
            sequence.SetRatchetBit ((juce::uint16) k, k % 16 == 15);
            sequence.SetSkipBit ((juce::uint16) k, k % 16 == 13);
        }
    }
    // Takes a value in the parameter's own range and converts it to the 0 to 1 scale that hosts
    // use.
    auto set = [&p] (const char* name, float value)
    {
        const auto id = p.getParameterIDFromName (name);
        p.setParameterNotifyingHost (id, p.getParametersManager().convertTo01 (id, value));
    };
    set ("SequenceFirstStep", 0);
    set ("SequenceLastStep", 13);
    set ("p_Seq_Mod_Dest", 86);
    set ("p_Seq_Mod_Amt", 6554);
    set ("p_Ratchet_Count", 1);

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    p.editor = window->getEditor();
    auto& editor = *window->getEditor();
    editor.panelLibrarian->loadedFile = loaded;
    editor.updateCategoryAndPresetSelectorsV1();
    window->getWindowComponent().setBounds (0, 0, 1440, 852);
    // The notification makes the button's listeners run; without it only the toggle state would
    // change.
    editor.showSequencer_k->setToggleState (true, juce::sendNotification);
    editor.panelEditor->updateParametersFromFilter();
    editor.panelSequencer->updateParametersFromFilter();
    pump (200);
    // Stops here rather than saving pictures without the sequencer.
    ASSERT_TRUE (editor.panelSequencer->isVisible());

    writePng (*window, window->getLocalBounds(), folder.getChildFile ("sequencer.png"));
    // The panel's bounds are relative to its parent, so the area is cut from the editor, not the
    // window.
    writePng (editor, editor.panelSequencer->getBounds(), folder.getChildFile ("sequencer-page.png"));
}
