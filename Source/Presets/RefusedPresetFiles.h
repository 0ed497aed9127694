#pragma once

#include <juce_core/juce_core.h>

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
    juce::String getMessage() const;
    /** The box, when a file was refused. Any thread: the box itself comes later. */
    void tellIfAny() const;

    /** The box for one file, refused as it was loaded. */
    static void tell (const juce::File& file);

private:
    juce::String forOne, forSeveral;
    juce::StringArray refused;
};
