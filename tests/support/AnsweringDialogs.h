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

    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           std::function<void (juce::File)> onChosen) override
    {
        asked.add ("save \"" + title + "\" " + initial.getFullPathName() + " " + patterns);
        onChosen (answer);
    }

    void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns,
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

/** Answering dialogs whose save dialog asks, as the system's own does, before it returns a file
    that exists, and only then: the question is EditorDialogs::askToReplace, answered by the alert
    sink in use; a "no" is a cancel. */
class ReplaceAskingDialogs : public AnsweringDialogs
{
public:
    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           std::function<void (juce::File)> onChosen) override
    {
        AnsweringDialogs::chooseFileToSave (title, initial, patterns, [onChosen] (juce::File chosen)
        {
            if (! chosen.exists())
                return onChosen (chosen);
            askToReplace (chosen, [onChosen, chosen] (bool replace) { onChosen (replace ? chosen : juce::File()); });
        });
    }
};
