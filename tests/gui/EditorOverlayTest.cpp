/*
 * Covers the windows that lie over the editor, the look its instances share, and the links between
 * an editor and its processor. Handlers such as buttonClicked are called directly, so most results
 * can be checked at once without running the message loop. Several tests close editors by hand,
 * because what must happen as an editor goes, such as keeping the shared look or clearing the
 * processor's pointers, is the point of the check.
 */
#include "EditorTestFixture.h"
#include "Look/EmbeddedFonts.h"

class EditorOverlay : public EditorTest
{
protected:
    /** The embedded sans-serif's family, which the windows' texts are drawn in. */
    static juce::String gothamName() { return EmbeddedFonts::gothamBook (12.0f).getTypefaceName(); }

    // Looks at direct children only, which is enough because the window is laid straight onto the
    // editor.
    static int countNoConnectionWindows (juce::Component& editor)
    {
        int n = 0;
        for (auto* child : editor.getChildren())
            n += dynamic_cast<NoConnectionWindow*> (child) != nullptr ? 1 : 0;
        return n;
    }
};

TEST_F (EditorOverlay, NoConnectionWindowTellsWhatToDoAndContinueHidesIt)
{
    // Declared before the window that is given its address, so it is destroyed after it.
    juce::Component covered;
    covered.setBounds (0, 0, 1440, 852);
    NoConnectionWindow window (&covered);

    EXPECT_EQ (window.getLabel().getText(),
               "The Editor cannot connect to the hardware. \nPlease connect your Zorv synth and set MIDI In and Out on Setup page.\n");
    EXPECT_EQ (window.getContinueButton().getButtonText(), "Continue");
    EXPECT_EQ (window.getBounds(), covered.getBounds());
    EXPECT_FLOAT_EQ (window.getLabel().getFont().getHeight(), 24.0f);
    EXPECT_EQ (window.getLabel().getFont().getTypefaceName(), gothamName());

    // Half the design height halves the text: 24 * 426 / 852 = 12. The typeface is checked again
    // because resizing sets a new font height and must not lose the embedded family.
    window.setSize (720, 426);
    EXPECT_FLOAT_EQ (window.getLabel().getFont().getHeight(), 12.0f);
    EXPECT_EQ (window.getLabel().getFont().getTypefaceName(), gothamName());

    window.setVisible (true);
    window.buttonClicked (&window.getContinueButton());
    EXPECT_FALSE (window.isVisible());
}

TEST_F (EditorOverlay, AnInactiveInstanceOpensCoveredByTheAlreadyRunningWindow)
{
    auto& p = processor();
    // Set before the editor is built, since the editor decides while opening whether to cover
    // itself and leave its timers stopped.
    p.instanceIsActive = false;
    auto& editor = makeEditor (p);

    auto* window = editor.getNoConnectionWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getLabel().getText(), "Kolt 9 Editor is already running");
    EXPECT_FALSE (window->getContinueButton().isVisible());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getBounds(), editor.getLocalBounds());
    EXPECT_FALSE (editor.isTimerRunning (1));
    EXPECT_FALSE (editor.isTimerRunning (5));
    EXPECT_TRUE (recorded->calls.contains ("enterInactiveState"));
    EXPECT_FALSE (p.instanceIsActive);
}

TEST_F (EditorOverlay, ANewWindowReplacesTheOldOneAndFollowsTheEditorsBounds)
{
    auto& editor = makeEditor();
    // Called twice on purpose: a window that was added without removing the earlier one would give
    // a count of 2.
    editor.setUiActive (false);
    editor.setUiActive (false);
    EXPECT_EQ (countNoConnectionWindows (editor), 1);

    // Hidden first, to show that the window follows the editor's size even while it cannot be
    // seen.
    editor.getNoConnectionWindow()->setVisible (false);
    editor.setSize (720, 426);
    EXPECT_EQ (editor.getNoConnectionWindow()->getBounds(), juce::Rectangle<int> (0, 0, 720, 426));
}

TEST_F (EditorOverlay, CancelStopsTheTransferAndAnyBankRestore)
{
    auto& editor = makeEditor();
    auto& page = *editor.panelLibrarian;
    auto& window = *page.progressWindow;

    EXPECT_EQ (window.getParentComponent(), &editor);
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.cancelButton->getButtonText(), "Cancel");
    EXPECT_EQ (window.label->getFont().getTypefaceName(), gothamName());
    EXPECT_FLOAT_EQ (window.label->getFont().getHeight(), 22.0f);
    EXPECT_DOUBLE_EQ (window.progress, 1.0);

    // Cancelling sends the same message in both cases, but timer 6 is stopped only when a restore
    // was pending.
    struct Case { bool restoring; };
    for (auto c : { Case { false }, Case { true } })
    {
        recorded->calls.clear();
        // The first round leaves this flag true, so without the reset the second round would pass
        // whatever cancel did.
        page.transferCancelled = false;
        page.restorePending = c.restoring;
        page.startTimer (6, 1000);
        window.setVisible (true);

        window.buttonClicked (window.cancelButton.get());

        EXPECT_EQ (recorded->calls.joinIntoString (","), "sysex F0 04 0C 35 F7");
        EXPECT_FALSE (window.isVisible());
        EXPECT_TRUE (page.transferCancelled);
        EXPECT_FALSE (page.restorePending);
        EXPECT_EQ (page.isTimerRunning (6), ! c.restoring) << "only a running restore is stopped";
        // After the plain transfer case the timer is still running, and it must not fire into the
        // next round.
        page.stopTimer (6);
    }
}

TEST_F (EditorOverlay, ClosingOneEditorLeavesTheOthersLookAlone)
{
    auto& first = makeEditor (makeProcessor());
    auto& second = makeEditor (makeProcessor());
    auto* sharedLook = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&first.getLookAndFeel(), sharedLook);

    // Closing the older editor must not take the default look with it. Only when the last one has
    // gone does the default change to another object.
    editors.erase (editors.begin());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), sharedLook);
    EXPECT_EQ (&second.getLookAndFeel(), sharedLook);

    editors.clear();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), sharedLook);
}

TEST_F (EditorOverlay, ThePagesFollowWhatTheProcessorReports)
{
    auto& editor = makeEditor();
    auto& link = editor.getPageLink();
    // Cleared first, so that finding it true later can only come from the call through the link.
    editor.panelMapping->mappingReceived = false;

    link.triggerMidiLed();
    link.startSettingsRefresh (60);
    EXPECT_TRUE (editor.isTimerRunning (2));
    EXPECT_EQ (editor.getTimerInterval (2), 60);
    link.controllerMappingReceived();
    link.presetFileLoaded (juce::File ("/tmp/some.syx"));
    link.cancelBankTransfer();

    // The LED is lit for a moment only: the look that sees it lit is the answer.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return editor.MidiInLed_k->isLit(); }, Patience::ms, 5)) << "the MIDI LED lit";
    EXPECT_TRUE (editor.panelMapping->mappingReceived);
    EXPECT_EQ (editor.panelLibrarian->loadedFile, juce::File ("/tmp/some.syx"));
    EXPECT_TRUE (editor.panelLibrarian->transferCancelled);
}

TEST_F (EditorOverlay, AClosedEditorCanNoLongerBeReached)
{
    auto& p = processor();
    // Repeated on one processor, so a pointer left over from a closed editor, or one not set again
    // for the next, would be caught.
    for (int i = 0; i < 3; ++i)
    {
        auto& editor = makeEditor (p);
        EXPECT_TRUE (p.isEditorOpen());
        EXPECT_EQ (p.editor, &editor);
        EXPECT_EQ (p.librarian, editor.panelLibrarian.get());
        editors.clear();
        EXPECT_FALSE (p.isEditorOpen());
        EXPECT_EQ (p.editor, nullptr);
        EXPECT_EQ (p.librarian, nullptr);
    }
}
