/*
 * Shows a dark overlay with a mail form and sends the chosen presets through a share service.
 * showFor() stores the files and opens the panel; send() checks the addresses, the service and the
 * files, copies the presets and starts an upload thread on the copies. The outcome comes back
 * through the message queue to shareFinished(), which releases the thread and the copies and
 * enables the button again. uploadThread and copies therefore belong together: both are set by
 * send() and dropped with the thread first.
 */
#include "PanelShare.h"
#include "Librarian/ShareAddresses.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"

namespace
{
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
    {
        auto label = std::make_unique<juce::Label> ("new label", text);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        return label;
    }

    // multiLine also turns on word wrap and lets Return start a new line. The initial text is set
    // without a change notification.
    std::unique_ptr<juce::TextEditor> makeEditor (bool multiLine, const juce::String& text)
    {
        auto editor = std::make_unique<juce::TextEditor> ("new text editor");
        editor->setMultiLine (multiLine, multiLine);
        editor->setReturnKeyStartsNewLine (multiLine);
        editor->setReadOnly (false);
        editor->setScrollbarsShown (true);
        editor->setCaretVisible (true);
        editor->setPopupMenuEnabled (true);
        editor->setText (text, false);
        return editor;
    }

    const char* const defaultMessage = "Hi,\n\nI have just created some great new Zorv presets I'd like to share.\n\n"
                                       "You may find them attached to this email.\n\nEnjoy !\n";
}

// The other constructor builds the whole panel before processor is assigned, so its body must not
// use processor. p is dereferenced at once and cannot be null.
PanelShare::PanelShare (PluginAudioProcessor* p) : PanelShare (&p->getProperties())
{
    processor = p;
}

PanelShare::PanelShare (juce::PropertiesFile* props) : properties (props)
{
    messageLabel = makeLabel ("Message:");
    subjectLabel = makeLabel ("Subject:");
    recipientLabel = makeLabel ("Recipient's email:");
    senderLabel = makeLabel ("Your email:");
    senderEditor = makeEditor (false, {});
    recipientEditor = makeEditor (false, {});
    subjectEditor = makeEditor (false, "Check out these new Kolt 9 presets");
    messageEditor = makeEditor (true, defaultMessage);
    sendButton = std::make_unique<juce::TextButton> ("new button");
    sendButton->setButtonText ("SEND");
    sendButton->addListener (this);
    serviceLabel = makeLabel ("Share service:");
    // properties may be null; the field then starts empty and send() stores nothing.
    serviceEditor = makeEditor (false, properties != nullptr ? properties->getValue (ShareAddresses::servicePropertyKey) : juce::String());
    // The hint is only painted while the field is empty and is not part of getText(), so an
    // untouched field still reads as empty in send().
    serviceEditor->setTextToShowWhenEmpty ("https://", juce::Colours::grey);

    // The list type is spelled out because the pointers have different classes, from which auto
    // could not deduce one.
    for (auto* child : std::initializer_list<juce::Component*> { messageLabel.get(), subjectLabel.get(), recipientLabel.get(),
                                                                 senderLabel.get(), senderEditor.get(), recipientEditor.get(),
                                                                 subjectEditor.get(), messageEditor.get(), sendButton.get(),
                                                                 serviceLabel.get(), serviceEditor.get() })
        addAndMakeVisible (child);

    for (auto* editor : { senderEditor.get(), recipientEditor.get(), subjectEditor.get(), messageEditor.get(), serviceEditor.get() })
        editor->addListener (this);

    setWantsKeyboardFocus (true);
    // Has to come after the children are created: the size change calls resized(), which
    // dereferences each label and editor.
    setSize (800, 400);
}

PanelShare::~PanelShare()
{
    // The thread was given paths into the copies, so it goes first. Spelling this out keeps the
    // order independent of how the members are declared.
    uploadThread = nullptr;
    copies = nullptr;
}

// Only the file list is kept here; the files themselves are read when send() copies them, so one
// deleted in between is reported there.
void PanelShare::showFor (const juce::Array<juce::File>& files)
{
    filesToShare = files;
    setVisible (true);
    toFront (true);
    // A component can take the keyboard focus only while it is really on screen, which also
    // depends on its parents. The sender field gets it until it has text, then the recipient
    // field.
    if (isShowing())
        (senderEditor->isEmpty() ? senderEditor.get() : recipientEditor.get())->grabKeyboardFocus();
}

void PanelShare::mouseDown (const juce::MouseEvent& event)
{
    // Only a click on the backdrop itself closes the panel, and not during an upload.
    if (event.eventComponent == this && ! isSharing())
        setVisible (false);
}

void PanelShare::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xc0000000));
}

bool PanelShare::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    setVisible (false);
    return true;
}

// Positions are fractions of the panel: at 800 x 400 the sender field lands at x 157, y 74 with
// size 227 x 16. The service field ends at 0.4100 + 0.2901 = 0.7001 of the width, flush with the
// message field.
void PanelShare::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto place = [w, h] (juce::Component& c, float x, float y, float width, float height)
    {
        c.setBounds (juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (width * w), juce::roundToInt (height * h));
    };

    place (*senderLabel,     0.0463f, 0.17f,   0.1338f, 0.06f);
    place (*recipientLabel,  0.0463f, 0.23f,   0.1437f, 0.06f);
    place (*subjectLabel,    0.0463f, 0.29f,   0.1437f, 0.06f);
    place (*messageLabel,    0.0463f, 0.3475f, 0.1437f, 0.06f);
    place (*senderEditor,    0.1963f, 0.185f,  0.2837f, 0.04f);
    place (*recipientEditor, 0.1963f, 0.245f,  0.2837f, 0.04f);
    place (*subjectEditor,   0.1963f, 0.305f,  0.2837f, 0.04f);
    place (*messageEditor,   0.1963f, 0.365f,  0.5038f, 0.315f);
    place (*sendButton,      0.1963f, 0.735f,  0.0938f, 0.04f);
    place (*serviceLabel,    0.3100f, 0.735f,  0.1000f, 0.04f);
    place (*serviceEditor,   0.4100f, 0.735f,  0.2901f, 0.04f);
}

void PanelShare::buttonClicked (juce::Button* clicked)
{
    if (clicked == sendButton.get())
        send();
}

// Returns an empty string when both addresses will do. Missing entries are reported before
// malformed ones: with "abc" as sender and no recipient, the recipient is named first.
juce::String PanelShare::addressProblem() const
{
    const auto sender = senderEditor->getText().trim(), recipient = recipientEditor->getText().trim();
    if (sender.isEmpty())
        return senderProblem;
    if (recipient.isEmpty())
        return recipientProblem;
    if (! ShareAddresses::isPlausibleEmailAddress (sender))
        return senderProblem;
    if (! ShareAddresses::isPlausibleEmailAddress (recipient))
        return recipientProblem;
    return {};
}

void PanelShare::send()
{
    if (isSharing())
        return;

    if (auto problem = addressProblem(); problem.isNotEmpty())
        return Alerts::showMessage (AlertIcon::warning, checkTitle, problem);

    juce::String serviceProblem;
    const auto service = ShareAddresses::parseServiceAddress (serviceEditor->getText(), serviceProblem);
    if (! service)
        return Alerts::showMessage (AlertIcon::warning, "Error", serviceProblem + "\nPlease enter it beside \"Share service\".");
    // Stored only once the address has parsed, and before the later checks, so it is remembered
    // even if this attempt stops at one of them.
    if (properties != nullptr)
    {
        properties->setValue (ShareAddresses::servicePropertyKey, serviceEditor->getText().trim());
        properties->saveIfNeeded();
    }

    // The service mails presets only: a mail without one would make it a plain relay.
    if (filesToShare.isEmpty())
        return Alerts::showMessage (AlertIcon::warning, "Error", "Please select some presets first !");

    // The upload works on copies, so changes to the original presets after this point do not reach
    // it.
    copies = std::make_unique<ShareCopies>();
    juce::String unreadable;
    if (! copies->copy (filesToShare, unreadable))
    {
        copies = nullptr;
        return Alerts::showMessage (AlertIcon::warning, "Error",
                                    "Failed to share presets: the preset file \"" + unreadable + "\" could not be read.");
    }

    // The addresses are trimmed just as in addressProblem(), so the text that was checked is the
    // text that is mailed.
    const ShareJob::Mail mail { subjectEditor->getText(), messageEditor->getText(),
                                senderEditor->getText().trim(), recipientEditor->getText().trim() };
    // This temporary job is built only to measure the request. Asking before the thread starts
    // lets the user shorten the message with the form still open.
    if (! ShareJob (*service, copies->paths(), mail).emailRequestFits())
    {
        copies = nullptr;
        return Alerts::showMessage (AlertIcon::warning, "Error",
                                    "Failed to share presets: the message is too long, or too many presets are selected, "
                                    "for one e-mail. Please shorten the message or share fewer presets.");
    }

    uploadThread = std::make_unique<UploadSysexThread> (copies->paths(), *service, mail);
    // The panel may be deleted before the queued call runs; the SafePointer then reads as null and
    // the outcome is dropped.
    uploadThread->onFinished = [safeThis = juce::Component::SafePointer<PanelShare> (this)] (ShareOutcome outcome)
    {
        // The thread object is still inside its own callback: let it go afterwards.
        juce::MessageManager::callAsync ([safeThis, outcome]
        {
            if (safeThis != nullptr)
                safeThis->shareFinished (outcome);
        });
    };
    // Disabled only here, past the last early return, because shareFinished() is what enables the
    // button again.
    sendButton->setEnabled (false);
    uploadThread->launchThread (juce::Thread::Priority::normal);
}

void PanelShare::shareFinished (ShareOutcome outcome)
{
    uploadThread = nullptr;
    copies = nullptr;     // the copies and their folder go, whatever the outcome
    sendButton->setEnabled (true);

    // After a cancel the panel keeps its visibility and its text, and no alert appears.
    if (outcome.kind == ShareOutcome::Kind::cancelled)
        return;

    // Success and failure both close the form, but only a failure shows a message. The fields are
    // not cleared, so their text is there at the next showFor().
    setVisible (false);
    if (outcome.kind != ShareOutcome::Kind::sent)
        Alerts::showMessage (AlertIcon::warning, "Error", outcome.message());
}
