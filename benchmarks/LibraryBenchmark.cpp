#include <benchmark/benchmark.h>
#include <fstream>
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// The preset library of a busy musician: 10,000 presets in 110 nested folders (10 folders of
// 10 folders of 100 presets each), listed by the librarian page with the sub-folder search on.
namespace
{
    constexpr int topFolders = 10, subFolders = 10, presetsPerFolder = 100;
    const char* const words[] = { "Warm", "Pad", "Bass", "Lead", "Glass", "Keys", "Sync", "Drone", "Arp", "Brass" };

    void writeLibrary (const juce::File& library)
    {
        int n = 0;
        for (int t = 0; t < topFolders; ++t)
            for (int s = 0; s < subFolders; ++s)
            {
                const auto folder = library.getChildFile ("Bank " + juce::String (t)).getChildFile ("Set " + juce::String (s));
                folder.createDirectory();
                for (int p = 0; p < presetsPerFolder; ++p, ++n)
                {
                    SysexReader preset;
                    preset.setPresetName (juce::String (words[n % 10]) + " " + words[(n / 10) % 10] + " " + juce::String (n));
                    preset.setPresetCategory (n % SysexReader::numCategories);
                    preset.fillMemoryFromPreset();
                    // Written plainly: the editor's own writes wait for the disk, which 10,000 times is slow.
                    std::ofstream out (folder.getChildFile (juce::String (n) + ".syx").getFullPathName().toStdString(), std::ios::binary);
                    out.write (static_cast<const char*> (preset.getDump().getData()), (std::streamsize) preset.getDump().getSize());
                }
            }
    }

    int foldersBelow (const juce::File& folder)
    {
        int count = 0;
        for (auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
            count += entry.isHidden() ? 0 : 1;
        return count;
    }

    void pumpUntil (const std::function<bool()>& done)
    {
        while (! done())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    struct Library
    {
        Library()
        {
            processor = std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
            writeLibrary (processor->getFolders().presetsLibraryFolder);
            folders = foldersBelow (processor->getFolders().presetsLibraryFolder);
        }

        /** A new page: the tree scanned and shown, the whole library listed and the table drawn. */
        std::unique_ptr<PanelLibrarian> showPage()
        {
            auto page = std::make_unique<PanelLibrarian> (processor.get());
            auto& browser = *page->presetsBrowser;
            page->presetsDisplay->searchSubfolders = true;
            page->presetsDisplay->reload();
            pumpUntil ([&] { return ! browser.isStillLoading() && browser.tree->getNumRowsInTree() == folders; });
            page->createComponentSnapshot (page->getLocalBounds());
            return page;
        }

        ScopedTempDataFolder data;
        SimulatedInstrument instrument;
        std::unique_ptr<PluginAudioProcessor> processor;
        int folders = 0;
    };

    Library& library()
    {
        static Library library;
        return library;
    }
}

static void BM_ScanAndShowTenThousandPresets (benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
    {
        auto page = lib.showPage();
        if (page->presetsDisplay->getNumRows() < topFolders * subFolders * presetsPerFolder)
            state.SkipWithError ("not every preset is listed");
        state.PauseTiming();
        page = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ScanAndShowTenThousandPresets)->Unit (benchmark::kMillisecond)->Iterations (3);

// One keystroke in the search field: the table is listed anew (the files unchanged since the
// last keystroke are not read again), filtered, sorted and drawn.
static void BM_SearchKeystrokeOverTenThousandPresets (benchmark::State& state)
{
    auto& lib = library();
    auto page = lib.showPage();
    auto& table = *page->presetsDisplay;
    const juce::StringArray typing { "g", "gl", "gla", "glas", "glass", "glass ", "glass k", "glass", "gla", "" };

    int keystroke = 0;
    for (auto _ : state)
    {
        table.searchText = typing[keystroke++ % typing.size()];
        table.reload();
        table.createComponentSnapshot (table.getLocalBounds());
    }
}
BENCHMARK (BM_SearchKeystrokeOverTenThousandPresets)->Unit (benchmark::kMillisecond);
