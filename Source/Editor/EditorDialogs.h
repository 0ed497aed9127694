#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** Every dialog the editor opens goes through here: message boxes, the save dialog, the text
    prompt and the application's quit. The real forms are JUCE's asynchronous ones; tests put
    their own in place with ScopedOverride and answer them. Message thread only. */
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    /** A message box with one OK button; onClosed runs when the user has closed it. */
    virtual void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) = 0;

    /** A save dialog that asks before overwriting; onChosen gets the chosen file, or an empty
        file when the user cancelled. */
    virtual void chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                   const juce::String& filePatterns, std::function<void (juce::File)> onChosen) = 0;

    /** An open dialog; onChosen gets the chosen file, or an empty file when the user cancelled.
        Dialogs that do not offer it answer as cancelled. */
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& initialFolder,
                                   const juce::String& filePatterns, std::function<void (juce::File)> onChosen)
    {
        juce::ignoreUnused (title, initialFolder, filePatterns);
        if (onChosen != nullptr)
            onChosen ({});
    }

    /** A prompt with one text field, "Cancel" and "OK"; onAnswered gets true and the text for OK. */
    virtual void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                             std::function<void (bool, juce::String)> onAnswered) = 0;

    /** Asks the application to quit (the standalone application only). */
    virtual void quitApplication() = 0;

    static EditorDialogs& get();

    /** Puts other dialogs in place for the life of the object. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (EditorDialogs& replacement);
        ~ScopedOverride();

    private:
        EditorDialogs* previous;
    };

private:
    static EditorDialogs*& current();
};
