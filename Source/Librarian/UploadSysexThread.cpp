#include "UploadSysexThread.h"

UploadSysexThread::UploadSysexThread (juce::StringArray paths, juce::URL serviceAddress, ShareJob::Mail mail)
    : juce::ThreadWithProgressWindow ("Sharing Presets...", true, true, 10000),
      filePaths (std::move (paths)),
      job (std::move (serviceAddress), filePaths, std::move (mail))
{
    addListener (this);
}

UploadSysexThread::~UploadSysexThread()
{
    removeListener (this);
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
    auto result = userPressedCancel ? ShareOutcome { ShareOutcome::Kind::cancelled } : outcome;
    if (onFinished)
        onFinished (result);
}
