// States handed back by a host: refused part by part, never read past their end; whatever is
// accepted is what a saved state would hold.
#include "Storage/PluginState.h"
#include <cstdlib>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    void read (const juce::uint8* data, size_t size)
    {
        auto restored = PluginState::read (data, (int) size);
        require (restored.has_value() == (size >= PluginState::dumpSize));
        if (! restored || ! restored->presetDump)
            return;

        auto& dump = *restored->presetDump;
        require (dump.getSize() == PluginState::dumpSize);
        require (PluginState::isWellFormedDump (dump.getData(), dump.getSize()));

        // Saved again and read back, it comes back the same.
        juce::MemoryBlock again;
        PluginState::write (again, dump, restored->instanceIsActive.value_or (true));
        auto reread = PluginState::read (again.getData(), (int) again.getSize());
        require (reread && reread->presetDump == dump);
        require (reread->instanceIsActive == restored->instanceIsActive.value_or (true));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    read (data, size);

    // The same bytes behind a well-formed dump, so the settings part gets read.
    juce::MemoryBlock block (PluginState::dumpSize, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = 0xf0;
    bytes[PluginState::dumpSize - 1] = 0xf7;
    auto settingsOnly = block;
    block.append (data, size);
    read (static_cast<const juce::uint8*> (block.getData()), block.getSize());

    // ...and as the text of the settings element, so the XML reader sees them.
    const juce::uint8 magic[] = { 0x56, 0x43, 0x32, 0x21 };
    auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size);
    settingsOnly.append (magic, sizeof (magic));
    settingsOnly.append (&length, sizeof (length));
    settingsOnly.append (data, size);
    settingsOnly.append ("", 1);
    read (static_cast<const juce::uint8*> (settingsOnly.getData()), settingsOnly.getSize());
    return 0;
}
