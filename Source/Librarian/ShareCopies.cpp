/*
 * Gathers presets under plain, distinct names in a temporary folder that belongs to one object.
 * copy() takes a name from copyNameFor(), numbers it if taken, copies the file and records its
 * path. After a failure the earlier copies stay until removeAll() or the destructor deletes the
 * folder.
 */
#include "ShareCopies.h"
#include "Storage/LibraryFiles.h"

namespace
{
    constexpr int maxNameLength = 128;

    juce::String plainExtension (const juce::File& file)
    {
        // The length includes the dot, so one to eight letters or digits pass. ".my-bank" and a
        // missing extension both become ".syx".
        const auto extension = file.getFileExtension();
        const bool plain = extension.length() >= 2 && extension.length() <= 9
                           && extension.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        return plain ? extension : juce::String (".syx");
    }
}

juce::String ShareCopies::copyNameFor (const juce::File& sharedFile)
{
    // Dots go as well, so the extension's dot is the only one left and copy() can split there:
    // "Lead 1.2.syx" gives "Lead_1_2.syx".
    auto name = sharedFile.getFileNameWithoutExtension().replaceCharacters (" .", "__");
    name = name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
               .substring (0, maxNameLength);

    if (name.isEmpty())
        name = "Kolt_9_preset";
    else if (juce::CharacterFunctions::isDigit (name[0]))
        name = "Kolt_9_" + name;

    return name + plainExtension (sharedFile);
}

ShareCopies::ShareCopies()
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Draws again until the name is unused, because removeAll() deletes the folder with everything
    // in it.
    do
        folder = temporary.getChildFile ("Kolt 9 share " + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    while (folder.exists());
    folder.createDirectory();
}

ShareCopies::~ShareCopies()
{
    removeAll();
}

bool ShareCopies::copy (const juce::Array<juce::File>& files, juce::String& failedFile)
{
    juce::StringArray takenNames;

    for (const auto& file : files)
    {
        const auto wanted = copyNameFor (file);
        const auto stem = wanted.upToLastOccurrenceOf (".", false, false);
        const auto extension = wanted.fromLastOccurrenceOf (".", true, false);

        auto name = wanted;
        // "A b.syx" and "A.b.syx" both want "A_b.syx", so the second becomes "A_b_2.syx". Case is
        // ignored because some file systems treat "A_b" and "a_b" as one file.
        for (int n = 2; takenNames.contains (name, true); ++n)
            name = stem + "_" + juce::String (n) + extension;
        takenNames.add (name);

        const auto copy = LibraryFiles::childFor (folder, name.upToLastOccurrenceOf (".", false, false), extension);
        if (copy == juce::File() || ! file.existsAsFile() || ! file.copyFileTo (copy))
        {
            failedFile = file.getFileName();
            return false;
        }
        copyPaths.add (copy.getFullPathName());
    }
    return true;
}

void ShareCopies::removeAll()
{
    if (folder.isDirectory())
        folder.deleteRecursively();
    copyPaths.clear();
}
