#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include "Presets/SysexReader.h"

/** Preset files that a user's action wanted and could not take (damaged, cut short, or holding
    no sound of the instrument), told to the user in one "Error" box that names them all. */
class RefusedPresetFiles
{
public:
    /** The box's last sentence, for one refused file and for several. */
    explicit RefusedPresetFiles (juce::String consequenceForOne = "Nothing was loaded.",
                                 juce::String consequenceForSeveral = "Nothing of them was loaded.");

    /** True when the file holds a preset; otherwise the file is noted for the box. */
    bool check (const juce::File& file);
    void add (const juce::File& file);

    bool isEmpty() const noexcept { return refused.isEmpty(); }
    void clear() { refused.clear(); }
    juce::String getMessage() const;
    /** The box, when a file was refused. Any thread: the box itself comes later. */
    void tellIfAny() const;

    /** The box for one file, refused as it was loaded. */
    static void tell (const juce::File& file);

    /** The preset the file holds now, for an action that is about to rewrite it; nothing, with
        the box for the file ending in the consequence, when it holds none. */
    static std::optional<SysexReader> readOrTell (const juce::File& file, const juce::String& consequence);

private:
    juce::String forOne, forSeveral;
    juce::StringArray refused;
};
