#include <benchmark/benchmark.h>
#include "BankFolder.h"
#include "LoopbackMidiServer.h"
#include "MessageLoop.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include "TestClocks.h"
#include <map>

// SEND of the whole bank, 256 slots, on the cable model, in each mode: straight to the cable,
// and behind each MIDI port handler (the handlers' test builds, reaching the simulated
// instrument through the loopback). The figure is the cable's time from the first slot's first
// byte to the last slot's last; the cable alone needs 61.9 s. The clock runs ten times as fast
// as a cable's, so the run takes a tenth of that, and any pause of the machine counts ten times.
namespace
{
    constexpr int speed = 10;

    const char* modeName (TransportMode mode)
    {
        return mode == TransportMode::directAccess ? "directAccess" : mode == TransportMode::pipeConnection ? "pipeConnection" : "childProcess";
    }

    /** A processor in that mode with the librarian page on a full bank. */
    struct SendingEditor
    {
        explicit SendingEditor (TransportMode mode)
        {
            setenv (LoopbackMidi::pacingSpeedVariable, juce::String (speed).toRawUTF8(), 1);
            instrument.setCableClock (std::make_shared<FasterClock> (speed));
            instrument.setDevices ({ kolt }, { kolt });
            const auto folders = data.folders();
            folders.createDataAndBankFolders();
            folders.seedPropertiesFilesIfMissing();
            {
                juce::PropertiesFile properties (folders.propertiesFile (LibraryFolders::plugInPropertiesName), {});
                properties.setValue (HandlerLink::propertyKey, modeName (mode));
                properties.saveIfNeeded();
            }
            BankFolder::write (folders.hardwareBankFolder);

            if (mode != TransportMode::directAccess)
                loopback = std::make_unique<LoopbackMidiServer> (instrument.backend());
            auto environment = instrument.processorEnvironment();
            environment.handlerPrograms = LoopbackHandlers::programs();
            processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
            MessageLoop::runUntil ([this] { return ! processor->hasPortAnswersToCome(); }, 10000);
            page = std::make_unique<PanelLibrarian> (processor.get());
            processor->librarian = page.get();
        }

        ~SendingEditor()
        {
            processor->librarian = nullptr;
            page = nullptr;
            processor = nullptr;
            loopback = nullptr;
        }

        /** The cable's seconds for a SEND of every slot; negative when not every slot arrived. */
        double sendEverySlot()
        {
            instrument.clearSentMessages();
            for (auto& modified : page->hardwareBank->rowModified)
                modified = true;
            page->buttonClicked (page->sendBank_k.get());
            MessageLoop::runUntil ([this] { return ! page->slotSender.isSending(); }, 120000, 1);

            juce::int64 firstByte = -1, lastByte = -1;
            for (auto& e : instrument.cableEvents())
                if (firstByte < 0 && e.bytes.getSize() > 3 && (juce::uint8) e.bytes[0] == 0xf0 && (juce::uint8) e.bytes[3] == 0x05)
                    firstByte = e.microseconds;
            int slots = 0;
            for (auto& h : instrument.heardMessages())
                if (h.message.getRawDataSize() == 756 && h.message.getRawData()[3] == 0x05)
                {
                    ++slots;
                    lastByte = h.microseconds;
                }
            return slots == 256 && firstByte >= 0 ? (double) (lastByte - firstByte) / 1.0e6 : -1.0;
        }

        ScopedTempDataFolder data;
        SimulatedInstrument instrument;
        std::unique_ptr<LoopbackMidiServer> loopback;
        std::unique_ptr<PluginAudioProcessor> processor;
        std::unique_ptr<PanelLibrarian> page;
    };
}

static void BM_SendWholeBankOnTheCable (benchmark::State& state)
{
    const auto mode = (TransportMode) state.range (0);
    state.SetLabel (modeName (mode));
    SendingEditor editor (mode);
    if (! editor.processor->isInstrumentOutputOpen())
        return state.SkipWithError ("the instrument's output did not open");

    double seconds = 0.0;
    for (auto _ : state)
    {
        seconds = editor.sendEverySlot();
        if (seconds < 0.0)
            return state.SkipWithError ("not every slot arrived");
    }
    state.counters["cableSeconds"] = seconds;
}
BENCHMARK (BM_SendWholeBankOnTheCable)->Arg (0)->Arg (2)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
