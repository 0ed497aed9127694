#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ShareJob.h"

/** The share behind the "Sharing Presets..." progress window: the uploads of the copies and
    then the e-mail request, both off the message thread. Cancel ends the request under way at
    once. When the window closes, onFinished gets the outcome on the message thread. */
class UploadSysexThread : public juce::ThreadWithProgressWindow,
                          private juce::Thread::Listener
{
public:
    UploadSysexThread (juce::StringArray filePaths, juce::URL serviceAddress, ShareJob::Mail mail);
    ~UploadSysexThread() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    std::function<void (ShareOutcome)> onFinished;

    const juce::StringArray filePaths;

private:
    void exitSignalSent() override;

    ShareJob job;
    ShareOutcome outcome;
};
