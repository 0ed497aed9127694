// The processor's side of parameter changes: setParameter, where every change arrives, and the
// road of changes that come from the instrument or a preset to the host.

#include "PluginProcessor.h"
#include "Host/AutomationTimers.h"
#include "Protocol/ValueCoding.h"
#include <cmath>

namespace
{
    constexpr int sequenceFirstStepId = 171, sequenceLastStepId = 172;

    // The innermost sending scope of this thread.
    thread_local PluginAudioProcessor::ScopedParameterSending* sendingScope = nullptr;
}

//==============================================================================
PluginAudioProcessor::ScopedParameterSending::ScopedParameterSending (const PluginAudioProcessor& p, bool shouldSend)
    : owner (&p), send (shouldSend), previous (sendingScope)
{
    sendingScope = this;
}

PluginAudioProcessor::ScopedParameterSending::~ScopedParameterSending()
{
    sendingScope = previous;
}

bool PluginAudioProcessor::isSendingParameterChanges() const
{
    for (auto* scope = sendingScope; scope != nullptr; scope = scope->previous)
        if (scope->owner == this)
            return scope->send;
    return changeFromPanels.load();
}

//==============================================================================
void PluginAudioProcessor::setParameter (int id, float normalisedValue)
{
    auto* row = parameters.getRow (id);
    if (row == nullptr || ! std::isfinite (normalisedValue))
        return;

    // A host may hand over values outside 0..1; none of them may reach the instrument.
    const auto v = juce::jlimit (0.0f, 1.0f, normalisedValue);

    auto& known = parameterKnown[(size_t) id];
    if (known.load() && parameters.getHostValue (id) == v)
        return;
    known = true;

    guiNeedsRefresh = true;
    parameters.setHostValue (id, v);

    if (id == sequenceFirstStepId || id == sequenceLastStepId)
    {
        const auto step = (juce::uint16) juce::jlimit (0, 63, ValueCoding::integerPart (parameters.convertFrom01 (id, v)));
        {
            const juce::ScopedLock guard (currentPresetLock);
            if (currentPreset != nullptr)
                (id == sequenceFirstStepId ? currentPreset->sequence.firstStep : currentPreset->sequence.lastStep) = step;
        }
        if (isSendingParameterChanges())
            sendActiveSequenceToHardware();
        return;
    }

    const bool isFloat = row->type == "float";
    if (const auto s = juce::jmax (0, row->structureId); s > 0 && s < KT9_PRESET::numWords)
    {
        const auto word = isFloat ? ValueCoding::to14Bits (v)
                                  : ValueCoding::roundHalfAway ((double) parameters.getValue (id));
        const juce::ScopedLock guard (currentPresetLock);
        if (currentPreset != nullptr)
            currentPreset->unpackedPreset[(size_t) s] = (juce::uint16) juce::jlimit (0, 65535, word);
    }

    if (! isSendingParameterChanges())
        return;

    // Ableton Live playing back a change that the instrument made a moment ago.
    if (hostKind == HostKind::abletonLive && loopFixer != nullptr && loopFixer->hasJustBeenChanged (id))
        return;

    if (isFloat && row->min == 0.0f && row->max == 16383.0f)
        outgoing->sendValueTo14BitsMSBLSB (id, v, *row);
    else if (row->type == "stepped")
        outgoing->sendValueToSteppedMSB (id, v, *row);
    else if (row->type == "bool")
        outgoing->sendValueToOnOffMSB (id, v, *row);
}

void PluginAudioProcessor::setParameterNotifyingHost (int id, float normalisedValue)
{
    if (auto* parameter = getParameters()[id])
        parameter->setValueNotifyingHost (normalisedValue);
}

//==============================================================================
void PluginAudioProcessor::changeParameterFromInstrument (int id, float normalisedValue, bool send, ChangeKind kind)
{
    if (parameters.getRow (id) == nullptr || ! std::isfinite (normalisedValue))
        return;

    const auto v = juce::jlimit (0.0f, 1.0f, normalisedValue);

    // The model follows at once, so the next message from the instrument sees this change.
    {
        const ScopedParameterSending sending (*this, send);
        setParameter (id, v);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        notifyHostOfInstrumentChange (id, v, kind);
    else if (messageHandler != nullptr)
        messageHandler->post (id, v, kind == ChangeKind::knobMove);
}

void PluginAudioProcessor::notifyHostOfInstrumentChange (int id, float normalisedValue, ChangeKind kind)
{
    if (kind == ChangeKind::knobMove)
    {
        automationTimers->startAutomation (id);
        if (hostKind == HostKind::abletonLive)
            loopFixer->flagHasJustBeenChanged (id);
    }

    // Already applied (and sent, when it had to be): the host only hears about it.
    const ScopedParameterSending notSending (*this, false);
    setParameterNotifyingHost (id, normalisedValue);
}

//==============================================================================
PluginAudioProcessor::Messagehandler::Messagehandler (PluginAudioProcessor& p) : processor (p)
{
}

void PluginAudioProcessor::Messagehandler::post (int id, float normalisedValue, bool knobMove)
{
    if (! juce::isPositiveAndBelow (id, (int) pending.size()))
        return;

    const int flags = 1 | (knobMove ? 2 : 0);
    if ((pending[(size_t) id].fetch_or (flags) & 1) == 0)
        postMessage (new ParameterChangedMessage (id, normalisedValue));
}

void PluginAudioProcessor::Messagehandler::handleMessage (const juce::Message& message)
{
    auto* change = dynamic_cast<const ParameterChangedMessage*> (&message);
    if (change == nullptr || ! juce::isPositiveAndBelow (change->parameterId, (int) pending.size()))
        return;

    const auto id = (size_t) change->parameterId;
    const auto flags = pending[id].exchange (0);
    // The change is in the model already; the host hears the value the parameter holds now. A
    // value it set itself in between (a restored project, its automation) is newer than the
    // posted one and must not be put back to it.
    const auto value = processor.getParameters()[change->parameterId]->getValue();
    processor.notifyHostOfInstrumentChange (change->parameterId, value,
                                            (flags & 2) != 0 ? ChangeKind::knobMove : ChangeKind::value);
}
