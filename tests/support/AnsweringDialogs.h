#pragma once

#include "Editor/EditorDialogs.h"

/** File dialogs that answer at once with the file a test chose (an empty one: cancelled) and
    remember what they were asked, as "save \"title\" initial-file patterns" and
    "open \"title\" starting-folder patterns". Message boxes close at once; prompts are cancelled. */
class AnsweringDialogs : public EditorDialogs
{
public:
    void showMessage (const juce::String&, const juce::String&, std::function<void()> onClosed) override
    {
        if (onClosed != nullptr)
            onClosed();
    }

    void chooseFileToSave (juce::Component&, const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           std::function<void (juce::File)> onChosen) override
    {
        asked.add ("save \"" + title + "\" " + initial.getFullPathName() + " " + patterns);
        onChosen (answer);
    }

    void chooseFileToOpen (juce::Component&, const juce::String& title, const juce::File& start, const juce::String& patterns,
                           std::function<void (juce::File)> onChosen) override
    {
        asked.add ("open \"" + title + "\" " + start.getFullPathName() + " " + patterns);
        onChosen (answer);
    }

    void askForText (const juce::String&, const juce::String&, const juce::String&,
                     std::function<void (bool, juce::String)> onAnswered) override
    {
        onAnswered (false, {});
    }

    void quitApplication() override {}

    juce::File answer;
    juce::StringArray asked;
};
