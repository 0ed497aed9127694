#pragma once

#include "EditorTestFixture.h"

// The README's pictures are written by display tests when KOLT9_SCREENSHOT_DIR names a folder:
//   KOLT9_SCREENSHOT_DIR=docs scripts/with-display.sh build/release/tests/kolt9_gui_tests --gtest_filter='*Screenshots.*'
namespace Screenshots
{
    /** The folder named by KOLT9_SCREENSHOT_DIR (relative to the working folder); none when unset. */
    inline juce::File folder()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("KOLT9_SCREENSHOT_DIR", {});
        return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** A PNG of that area of the component, as it is drawn on screen. */
    inline void writePng (juce::Component& component, juce::Rectangle<int> area, const juce::File& file)
    {
        const auto image = component.createComponentSnapshot (area, true, 1.0f);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    /** The whole screen as the X server shows it, other programs' windows and the window
        manager's frames included, named so in folder(); nothing when no folder is named. */
    inline void writeScreen (const juce::String& name)
    {
        const auto shots = folder();
        if (shots == juce::File() || ! shots.createDirectory())
            return;
        juce::ChildProcess import;
        if (import.start (juce::StringArray { "import", "-window", "root", shots.getChildFile (name).getFullPathName() }))
            import.waitForProcessToFinish (20000);
    }
}

/** A PNG of the whole window, as it is drawn on screen. */
inline void writeWindowPng (juce::Component& window, const juce::File& file)
{
    Screenshots::writePng (window, window.getLocalBounds(), file);
}

/** A display test that writes pictures into Screenshots::folder(), skipped when none is named. */
class ScreenshotTest : public EditorTest
{
protected:
    void SetUp() override
    {
        folder = Screenshots::folder();
        if (folder == juce::File())
            GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
        folder.createDirectory();
    }

    juce::File folder;
};
