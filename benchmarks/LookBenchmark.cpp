// Building the editor's look family, the cost paid at each editor opening: the first opening of a
// process decodes every strip; later ones (and a second editor) take them from the image cache.
// Target: under 150 ms for a cold build on the development machine. The memory counters show the
// decoded strips being paid once per process, however many editors are open.

#include "Look/EditorLook.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
// Heap in use (small blocks and mapped large blocks), in megabytes.
double heapMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Drops every decoded picture, so the next look decodes from the embedded PNG bytes again.
void emptyImageCache()
{
    juce::ImageCache::setCacheTimeout (0);
    juce::ImageCache::releaseUnusedImages();
}

void BM_EditorLookColdBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        emptyImageCache();
        state.ResumeTiming();
        EditorLook look;
        benchmark::DoNotOptimize (&look);
    }
}
BENCHMARK (BM_EditorLookColdBuild)->Unit (benchmark::kMillisecond)->Iterations (10);

void BM_EditorLookBuildWhileAnotherEditorIsOpen (benchmark::State& state)
{
    EditorLook first;
    for (auto _ : state)
    {
        EditorLook second;
        benchmark::DoNotOptimize (&second);
    }
}
BENCHMARK (BM_EditorLookBuildWhileAnotherEditorIsOpen)->Unit (benchmark::kMillisecond);

void BM_EditorLookMemoryWithTwoEditors (benchmark::State& state)
{
    for (auto _ : state)
    {
        emptyImageCache();
        const double before = heapMegabytes();
        auto first = std::make_unique<EditorLook>();
        const double withOne = heapMegabytes();
        auto second = std::make_unique<EditorLook>();
        const double withTwo = heapMegabytes();

        state.counters["first_editor_MB"] = withOne - before;   // the decoded strips, some 20 MB
        state.counters["second_editor_MB"] = withTwo - withOne; // next to nothing: the strips are shared
    }
}
BENCHMARK (BM_EditorLookMemoryWithTwoEditors)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
