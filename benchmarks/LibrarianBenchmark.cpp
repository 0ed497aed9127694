#include <benchmark/benchmark.h>
#include "BankFolder.h"
#include "Presets/BankFile.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// Opening the librarian page on a full bank: the page with its views is built and the slot
// table reads and decodes the 256 slot files, as when the editor opens.
static void BM_OpenLibrarianPageOnAFullBank (benchmark::State& state)
{
    ScopedTempDataFolder data;
    BankFolder::write (data.folders().hardwareBankFolder);
    SimulatedInstrument instrument;
    PluginAudioProcessor processor (instrument.processorEnvironment());

    for (auto _ : state)
    {
        PanelLibrarian page (&processor);
        page.setSize (1440, 750);
        benchmark::DoNotOptimize (page.hardwareBank->getNumRows());
    }
}
BENCHMARK (BM_OpenLibrarianPageOnAFullBank)->Unit (benchmark::kMillisecond);

// A reload of the slot table alone (after every drop, rename, SEND and received bank).
static void BM_ReloadFullBank (benchmark::State& state)
{
    ScopedTempDataFolder data;
    BankFolder::write (data.folders().hardwareBankFolder);
    SimulatedInstrument instrument;
    PluginAudioProcessor processor (instrument.processorEnvironment());
    PanelLibrarian page (&processor);

    for (auto _ : state)
        page.hardwareBank->reloadFolder();
}
BENCHMARK (BM_ReloadFullBank)->Unit (benchmark::kMillisecond);

// The split of a received bank into the 256 slot files (written beside the folder, then swapped in).
static void BM_SplitBankIntoSlotFiles (benchmark::State& state)
{
    ScopedTempDataFolder data;
    auto folder = data.folders().hardwareBankFolder;
    BankFolder::write (folder);
    auto bank = BankFile::fromSlotFiles (folder);

    for (auto _ : state)
        benchmark::DoNotOptimize (BankFile::replaceSlotFiles (folder, bank));
}
BENCHMARK (BM_SplitBankIntoSlotFiles)->Unit (benchmark::kMillisecond);

// The bank of an export, built from the 256 slot files.
static void BM_BuildBankFromSlotFiles (benchmark::State& state)
{
    ScopedTempDataFolder data;
    auto folder = data.folders().hardwareBankFolder;
    BankFolder::write (folder);

    for (auto _ : state)
        benchmark::DoNotOptimize (BankFile::fromSlotFiles (folder));
}
BENCHMARK (BM_BuildBankFromSlotFiles)->Unit (benchmark::kMillisecond);
