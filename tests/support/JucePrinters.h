/*
 * Quotes JUCE values through PrintTo overloads, which must stay in the types' own namespace for
 * GoogleTest to find them by argument-dependent lookup.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

// Readable failure messages for the JUCE types that tests compare.
namespace juce
{
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

    inline void PrintTo (const File& f, std::ostream* os) { *os << '"' << f.getFullPathName().toStdString() << '"'; }

    inline void PrintTo (const StringArray& a, std::ostream* os)
    {
        *os << "{ ";
        // Each item brings its own trailing blank, so an empty array prints as { }.
        for (auto& s : a)
            *os << '"' << s.toStdString() << "\" ";
        *os << "}";
    }
}
