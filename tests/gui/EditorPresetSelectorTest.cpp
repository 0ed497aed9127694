/*
 * Drives a preset selector without a real mouse, keyboard or dialog and checks what it reports. A
 * fixture connects the selector to a listener that counts selection broadcasts and collects
 * renames, and swaps the dialogs for ones that answer prompts at once. Tests fill the list, call
 * the selector's handlers directly, then pump the message loop where a broadcast has to arrive
 * before it can be counted.
 */
#include <gtest/gtest.h>
#include "Editor/EditorDialogs.h"
#include "Editor/EmbeddedImages.h"
#include "Librarian/PresetSelector.h"
#include "MessageLoop.h"

namespace
{
    // Keeps the selector's two outputs apart: a new selection arrives as a change broadcast, a
    // rename as the label's text.
    struct CountingListener : juce::ChangeListener, juce::Label::Listener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        void labelTextChanged (juce::Label* l) override { renames.add (l->getText()); }
        int changes = 0;
        juce::StringArray renames;
    };

    // Answers a text prompt inside the call itself, so a rename is complete when mouseDown returns
    // and the tests need no pumping to see it.
    struct PromptDialogs : EditorDialogs
    {
        void showMessage (const juce::String&, const juce::String&, std::function<void()>) override {}
        void chooseFileToSave (juce::Component&, const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)>) override {}
        void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initial,
                         std::function<void (bool, juce::String)> onAnswered) override
        {
            asked.add (title + "|" + prompt + "|" + initial);
            // The answer is passed on even when answerOk is false, so the Cancel case shows that
            // the selector ignores the text.
            onAnswered (answerOk, answer);
        }
        void quitApplication() override {}

        juce::StringArray asked;
        bool answerOk = true;
        juce::String answer;
    };

    using MessageLoop::pump;

    juce::MouseEvent clickWith (juce::Component& c, juce::ModifierKeys mods)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, juce::Time::getCurrentTime(), { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false };
    }
}

class EditorPresetSelector : public testing::Test
{
protected:
    EditorPresetSelector()
    {
        selector.addChangeListener (&listener);
        selector.label->addListener (&listener);
        dialogsInUse = std::make_unique<EditorDialogs::ScopedOverride> (dialogs);
    }

    // Refills the list and marks the item whose id equals selected. Passing an id outside the
    // list, such as 0 with { 4, 5 }, marks none.
    void fill (std::initializer_list<int> ids, int selected)
    {
        selector.clear();
        for (auto id : ids)
            selector.addItem ("Preset " + juce::String (id), id, id == selected);
    }

    // Calls the handler directly, because juce's triggerClick would only post a message. Tests can
    // therefore read currentId straight after a click.
    void click (juce::ImageButton& arrow)
    {
        selector.buttonClicked (&arrow);
    }

    PresetSelector selector { "presetSelector_k" };
    CountingListener listener;
    PromptDialogs dialogs;
    // Declared after dialogs, so it is destroyed before the object it was given.
    std::unique_ptr<EditorDialogs::ScopedOverride> dialogsInUse;
};

TEST_F (EditorPresetSelector, BuildsItsPartsAtItsDesignSize)
{
    EXPECT_EQ (selector.getName(), "presetSelector_k");
    EXPECT_EQ (selector.getBounds().getWidth(), 208);
    EXPECT_EQ (selector.selector->getBounds(), juce::Rectangle<int> (0, 4, 189, 42));
    EXPECT_EQ (selector.label->getBounds(), juce::Rectangle<int> (8, 56, 125, 16));
    EXPECT_EQ (selector.presetIncrement_k->getBounds(), juce::Rectangle<int> (187, 5, 16, 20));
    EXPECT_EQ (selector.presetDecrement_k->getBounds(), juce::Rectangle<int> (187, 20, 16, 20));
    // The label stays hidden because it serves to carry renames to its listeners.
    EXPECT_FALSE (selector.label->isVisible());
    EXPECT_EQ (selector.label->getName(), "label");
}

TEST_F (EditorPresetSelector, EachArrowShowsItsOwnPicturesAndItsPressedForm)
{
    struct Case { juce::ImageButton* arrow; const char* off; const char* on; };
    for (auto c : { Case { selector.presetIncrement_k.get(), "arrow_upOff_png", "arrow_upOn_png" },
                    Case { selector.presetDecrement_k.get(), "arrow_downOff_png", "arrow_downOn_png" } })
    {
        const auto off = EmbeddedImages::get (c.off), on = EmbeddedImages::get (c.on);
        // Two null images compare equal, so missing pictures would pass the equality checks below
        // without this.
        ASSERT_TRUE (off.isValid() && on.isValid()) << c.off;
        EXPECT_EQ (off.getBounds(), juce::Rectangle<int> (16, 14)) << c.off;
        EXPECT_EQ (on.getBounds(), juce::Rectangle<int> (16, 14)) << c.on;
        // juce::Image equality asks whether both share the same pixel data, not whether the pixels
        // match, so get must return the same image on each call.
        EXPECT_EQ (c.arrow->getNormalImage(), off) << c.off;
        EXPECT_EQ (c.arrow->getOverImage(), off) << c.off;
        EXPECT_EQ (c.arrow->getDownImage(), on) << c.on;
    }
}

TEST_F (EditorPresetSelector, ArrowsStepByPositionAndStopAtTheEnds)
{
    // Ids with gaps, as when a category hides some presets.
    fill ({ 3, 7, 9 }, 7);
    // Broadcasts come through the message loop, so a count of 0 means nothing until it has run.
    pump (20);
    EXPECT_EQ (listener.changes, 0) << "selecting while filling sends nothing";

    struct Step { bool up; int expectedId; bool changes; };
    // Up moves towards the start of the list. From 7, at position 1, it reaches 3 at position 0
    // and stays there; down then passes 7 to 9 and stays. A step at either end must not broadcast.
    const Step steps[] = { { true, 3, true }, { true, 3, false }, { false, 7, true }, { false, 9, true }, { false, 9, false } };
    for (auto& step : steps)
    {
        listener.changes = 0;
        click (step.up ? *selector.presetIncrement_k : *selector.presetDecrement_k);
        pump (20);
        EXPECT_EQ (selector.currentId, step.expectedId);
        EXPECT_EQ (listener.changes, step.changes ? 1 : 0);
    }
}

TEST_F (EditorPresetSelector, FromAnIdNotListedDownGoesToTheFirstAndUpDoesNothing)
{
    fill ({ 4, 5 }, 0);
    // Set directly, so the current id matches no item. Down then lands on the first item, 4, while
    // up has nowhere to go.
    selector.currentId = 42;
    click (*selector.presetIncrement_k);
    EXPECT_EQ (selector.currentId, 42);
    click (*selector.presetDecrement_k);
    EXPECT_EQ (selector.currentId, 4);

    selector.clear();
    // The previous step left 4 here, so the unlisted id has to be set again.
    selector.currentId = 42;
    click (*selector.presetIncrement_k);
    click (*selector.presetDecrement_k);
    EXPECT_EQ (selector.currentId, 42) << "an empty list ignores both arrows";
}

TEST_F (EditorPresetSelector, SeveralStepsBeforeDeliveryGiveOneCallback)
{
    fill ({ 1, 2, 3, 4 }, 1);
    click (*selector.presetDecrement_k);
    click (*selector.presetDecrement_k);
    click (*selector.presetDecrement_k);
    pump (30);
    // A juce::ChangeBroadcaster merges messages still waiting for delivery. The steps 1 to 2, 3
    // and 4 happen before the loop runs, so the listener hears once and finds the final id.
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (selector.currentId, 4);
}

TEST_F (EditorPresetSelector, TheArrowKeysClickTheArrows)
{
    fill ({ 1, 2 }, 1);
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    pump (30);
    EXPECT_EQ (selector.currentId, 2);
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    pump (30);
    EXPECT_EQ (selector.currentId, 1);
    // Returning false lets juce offer an unused key to the parent components.
    EXPECT_FALSE (selector.keyPressed (juce::KeyPress ('a')));
}

TEST_F (EditorPresetSelector, RenameHandsOnAPlainNameAndNeverTheList)
{
    fill ({ 1 }, 1);
    // Differs from the item's own text, "Preset 1", to show that the prompt starts from the text
    // on display.
    selector.setText ("Shown Text", juce::dontSendNotification);

    struct Case { juce::ModifierKeys mods; const char* typed; const char* arrives; };
    // Alt with the left button and the right button alone both open the prompt. A slash becomes
    // '#', while the accented letter is dropped without a replacement.
    const Case cases[] = {
        { juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), "Bass/Lead", "Bass#Lead" },
        { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), "Caf\xc3\xa9 Pad", "Caf Pad" },
    };
    for (auto& c : cases)
    {
        // The typed text holds UTF-8 bytes, which juce::String's plain char constructor does not
        // accept.
        dialogs.answer = juce::String::fromUTF8 (c.typed);
        selector.mouseDown (clickWith (selector, c.mods));
        // The second pass still expects "Shown Text", so a rename must leave the displayed text
        // alone.
        EXPECT_EQ (dialogs.asked[dialogs.asked.size() - 1], "Rename|Please enter a new name for the preset:|Shown Text");
        EXPECT_EQ (listener.renames[listener.renames.size() - 1], c.arrives);
    }
    EXPECT_EQ (selector.currentId, 1);
    EXPECT_EQ (listener.changes, 0);

    // The same name again is handed on again (its first rename may have been refused); Cancel
    // hands on nothing.
    const auto renames = listener.renames.size();
    // Repeats the name from the last case. A juce::Label sends nothing when set to the text it
    // already holds, so the selector cannot rely on a plain setText here.
    dialogs.answer = "Caf Pad";
    selector.mouseDown (clickWith (selector, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (listener.renames.size(), renames + 1);
    EXPECT_EQ (listener.renames[renames], "Caf Pad");
    dialogs.answerOk = false;
    dialogs.answer = "Other";
    selector.mouseDown (clickWith (selector, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (listener.renames.size(), renames + 1);

    // Nor does the text that the owner wrote there itself keep its name from being handed on.
    selector.label->setText ("Init Preset", juce::dontSendNotification);
    dialogs.answerOk = true;
    dialogs.answer = "Init Preset";
    selector.mouseDown (clickWith (selector, juce::ModifierKeys::rightButtonModifier));
    // One rename came from the repeated "Caf Pad" and one from "Init Preset"; Cancel and the
    // silent setText added none.
    EXPECT_EQ (listener.renames.size(), renames + 2);
}

TEST_F (EditorPresetSelector, AChoiceInTheListSelectsAndADismissalDoesNothing)
{
    fill ({ 5, 6 }, 5);
    // A juce popup menu returns 0 when dismissed, so 0 can never serve as an item id.
    selector.listItemChosen (0);
    pump (20);
    EXPECT_EQ (selector.currentId, 5);
    EXPECT_EQ (listener.changes, 0);

    selector.listItemChosen (6);
    pump (20);
    EXPECT_EQ (selector.currentId, 6);
    EXPECT_EQ (listener.changes, 1);
    // The inner list control has to agree with currentId after a choice.
    EXPECT_EQ (selector.selector->getSelectedId(), 6);
}
