/*
 * Runs a ShareJob on the window's thread, turns its progress into the bar and status text, and
 * reports the stored outcome once the thread has ended.
 */
#include "UploadSysexThread.h"
#include "Editor/BoxTie.h"

UploadSysexThread::UploadSysexThread (juce::StringArray paths, juce::URL serviceAddress, ShareJob::Mail mail)
    : juce::ThreadWithProgressWindow ("Sharing Presets...", true, true, 10000),
      filePaths (std::move (paths)),
      job (std::move (serviceAddress), filePaths, std::move (mail))
{
    addListener (this);
    // A minimise is no cancel: the share goes on and its window comes back with the editor.
    BoxTie::keepModalWhileHidden (*getAlertWindow());
}

UploadSysexThread::~UploadSysexThread()
{
    removeListener (this);
    // Cancelling first ends a request under way, so the wait below need not last until that
    // request times out.
    job.cancel();
    stopThread (10000);
}

void UploadSysexThread::run()
{
    outcome = job.run ([this] (double done)
    {
        setProgress (done);
        if (done >= 1.0)
            setStatusMessage ("Sending the e-mail...");
    });
}

void UploadSysexThread::exitSignalSent()
{
    job.cancel();
}

void UploadSysexThread::threadComplete (bool userPressedCancel)
{
    // A cancel by the user overrides whatever outcome the job stored.
    auto result = userPressedCancel ? ShareOutcome { ShareOutcome::Kind::cancelled } : outcome;
    if (onFinished)
        onFinished (result);
}
