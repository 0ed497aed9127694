#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** A file's own name on disk, which the library keeps when the file is pasted, dropped or moved
    in, and the name its copy gets in a folder that already holds a file of that name. */
struct NameFromDisk
{
    juce::String name, copy;
};

/** Names of files as a desktop gives them: other scripts, signs that typed names lose, "~" that
    the framework would read as a home folder, blanks at either end, an extension of signs, and
    names at the 255-byte limit whose copies are cut by whole characters to fit. */
inline const std::vector<NameFromDisk>& namesFromDisk()
{
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };
    const auto times = [] (const juce::String& text, int n) { return juce::String::repeatedString (text, n); };
    const auto katakanaDo = juce::String::fromUTF8 ("\xe3\x83\x89");       // 3 bytes
    const auto clef = juce::String::fromUTF8 ("\xf0\x9d\x84\x9e");         // 4 bytes

    static const std::vector<NameFromDisk> names {
        { utf8 ("Бас.syx"), utf8 ("Бас copy 1.syx") },
        { utf8 ("ドラム.syx"), utf8 ("ドラム copy 1.syx") },
        { utf8 ("あいう.syx"), utf8 ("あいう copy 1.syx") },
        { utf8 ("Café Pad.syx"), utf8 ("Café Pad copy 1.syx") },
        { "Pad: Bright.syx", "Pad: Bright copy 1.syx" },
        { "What?.syx", "What? copy 1.syx" },
        { "a:b.syx", "a:b copy 1.syx" },
        { "~Tilde.syx", "~Tilde copy 1.syx" },
        { "~", "~ copy 1" },
        { "~x", "~x copy 1" },
        { "~nobody", "~nobody copy 1" },
        { "  Pad  1 .syx", "  Pad  1  copy 1.syx" },
        { "Ends in a blank ", "Ends in a blank  copy 1" },
        { "Tab\there.syx", "Tab\there copy 1.syx" },
        { "x.s:y*z", "x copy 1.s:y*z" },
        { ".hidden", ".hidden copy 1" },
        { "...syx", ".. copy 1.syx" },
        { "Bass copy 3.syx", "Bass copy 1.syx" },
        { times ("n", 251) + ".syx", times ("n", 244) + " copy 1.syx" },                // 255 bytes, 255
        { times (katakanaDo, 83) + ".syx", times (katakanaDo, 81) + " copy 1.syx" },  // 253 bytes, 254
        { times (clef, 62) + ".syx", times (clef, 61) + " copy 1.syx" },              // 252 bytes, 255
    };
    return names;
}
