#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "Librarian/ShareCopies.h"
#include "Librarian/UploadSysexThread.h"

class PluginAudioProcessor;

/** The share page: laid over the whole librarian page, it asks for the two e-mail addresses,
    a subject and a message, and SEND mails `filesToShare` through the share service. The
    service's base address is a field of its own, kept in the properties. */
class PanelShare : public juce::Component,
                   public juce::Button::Listener,
                   private juce::TextEditor::Listener
{
public:
    explicit PanelShare (PluginAudioProcessor* processor);
    /** The same with the properties file that keeps the service's address. */
    explicit PanelShare (juce::PropertiesFile* properties);
    ~PanelShare() override;

    /** What the librarian page does to share: sets the files and shows the page. */
    void showFor (const juce::Array<juce::File>& files);

    /** Whether a share is under way (its progress window open). */
    bool isSharing() const { return uploadThread != nullptr; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* clicked) override;

    juce::Array<juce::File> filesToShare;

    static constexpr const char* checkTitle = "Please correct the following error/s:";
    static constexpr const char* senderProblem = "Sender's email address is missing or is not valid.";
    static constexpr const char* recipientProblem = "Recipient's email address is missing or is not valid.";

private:
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { setVisible (false); }

    /** The first problem of the addresses, or nothing. */
    juce::String addressProblem() const;
    void send();
    void shareFinished (ShareOutcome outcome);

    PluginAudioProcessor* processor = nullptr;
    juce::PropertiesFile* properties = nullptr;
    std::unique_ptr<ShareCopies> copies;
    std::unique_ptr<UploadSysexThread> uploadThread;

public:
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<juce::Label> subjectLabel;
    std::unique_ptr<juce::Label> recipientLabel;
    std::unique_ptr<juce::Label> senderLabel;
    std::unique_ptr<juce::TextEditor> senderEditor;
    std::unique_ptr<juce::TextEditor> recipientEditor;
    std::unique_ptr<juce::TextEditor> subjectEditor;
    std::unique_ptr<juce::TextEditor> messageEditor;
    std::unique_ptr<juce::TextButton> sendButton;
    std::unique_ptr<juce::Label> serviceLabel;
    std::unique_ptr<juce::TextEditor> serviceEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelShare)
};
