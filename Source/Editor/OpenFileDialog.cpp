#include "OpenFileDialog.h"
#include <juce_audio_processors/juce_audio_processors.h>

juce::Component& OpenFileDialog::editorHolding (juce::Component& component)
{
    juce::Component* editor = nullptr;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            editor = c;
    return editor != nullptr ? *editor : *component.getTopLevelComponent();
}

void OpenFileDialog::launch (juce::Component& opener, Kind kind, const juce::String& title, const juce::File& start,
                             const juce::String& patterns, std::function<void (juce::File)> onChosen)
{
    auto& editor = editorHolding (opener);
    auto* dialog = new OpenFileDialog (editor, kind, std::move (onChosen)); // goes when answered, or with the editor
    dialog->chooser = std::make_unique<juce::FileChooser> (title, start, patterns);
    const auto flags = (kind == Kind::save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                       | juce::FileBrowserComponent::canSelectFiles;
    dialog->chooser->launchAsync (flags, [dialog] (const juce::FileChooser& chooser) { dialog->answered (chooser); });

    PromptWindows::startTypingInFileNameField (editor);
    if (kind == Kind::save)
        dialog->typedNames.watchLaunchedDialog();
}

OpenFileDialog::OpenFileDialog (juce::Component& e, Kind k, std::function<void (juce::File)> callback)
    : editor (e), kind (k), onChosen (std::move (callback))
{
    editor.addComponentListener (this);
}

OpenFileDialog::~OpenFileDialog()
{
    editor.removeComponentListener (this);
}

void OpenFileDialog::answered (const juce::FileChooser& answeredChooser)
{
    const auto file = kind == Kind::save ? typedNames.chosen (answeredChooser.getResult()) : answeredChooser.getResult();
    auto callback = std::move (onChosen);
    // The chooser has finished with its dialog: nothing of it runs after this call.
    delete this;
    if (callback != nullptr)
        callback (file);
}
