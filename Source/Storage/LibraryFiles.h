#pragma once

#include <juce_core/juce_core.h>

/** The file rules of the preset library. A user's presets are never lost: a name typed by the
    user or taken from a preset becomes a name that stays inside its folder, a file pasted,
    dropped or moved in keeps its own name there, nothing is ever moved or copied over an
    existing file, and a failure says why. */
namespace LibraryFiles
{
    /** Longest file or folder name (without extension) that the library makes from a name. */
    constexpr int maxNameLength = 128;

    /** Longest file name, in bytes of UTF-8, that Linux file systems hold. */
    constexpr int maxFileNameBytes = 255;

    /** The name cut by whole characters, never inside one, to at most maxBytes bytes of UTF-8. */
    juce::String cutToBytes (juce::String name, int maxBytes);

    /** The preset name a typed name gives: plain ASCII, every "/" turned into "#". */
    juce::String presetNameFromTyped (const juce::String& typed);

    /** A name typed by the user or taken from a preset, as one file or folder name: plain ASCII,
        "/" turned into "#", the characters that file systems forbid ("\" ":" "*" "?" quotes "<"
        ">" "|" and control characters) dropped, leading dots and blanks and trailing dots and
        blanks removed, a leading "~" turned into "#" (the framework reads it as a home folder),
        at most maxNameLength characters. Empty when nothing usable is left, so ".." or "" never
        name a folder's parent or the folder itself. */
    juce::String legalName (const juce::String& name);

    /** The one way from a name to a file or folder: legalName (name) + extension directly
        inside the folder, or juce::File() when the name is refused (nothing legal is left of it,
        or the result would not lie directly in the folder). Unlike File::getChildFile, no part
        of the name is ever read as a path, a parent or a home folder. */
    juce::File childFor (const juce::File& folder, const juce::String& name, const juce::String& extension = {});

    /** A file name that comes from disk (a file pasted, dropped or moved in) as a file directly
        inside the folder, kept as it is: letters of any script, blanks, dots, ":" and a leading
        "~" alike. juce::File() only where no file of the folder can have that name: empty, "."
        or "..", a "/" in it, or longer than 255 bytes in UTF-8. */
    juce::File childForNameFromDisk (const juce::File& folder, const juce::String& fileName);

    /** The file at a relative path under the folder (as getRelativePathFrom gives it), taken as
        it is: a part that begins with "~" names a file there, never a home folder. juce::File()
        when the path would leave the folder. For names already on disk, which keep their form. */
    juce::File inFolder (const juce::File& folder, const juce::String& relativePath);

    /** Where a new file named childFor (folder, baseName, extension) goes in the folder: that
        name while nothing of that name exists there; otherwise the name cut before its last
        " copy" (any case), then " copy " and the first counter from 1 whose name is free, the
        name cut by whole characters where that would pass 255 bytes. juce::File() when the name
        is refused. */
    juce::File freeTarget (const juce::File& folder, const juce::String& baseName, const juce::String& extension);

    /** Where a file from disk goes in the folder under its own name (childForNameFromDisk), with
        the " copy " numbering of freeTarget before its extension. juce::File() when the name is
        refused. */
    juce::File freeTargetForNameFromDisk (const juce::File& folder, const juce::String& fileName);

    /** Moves a file or folder to a path where nothing exists; never replaces what is there
        (the check and the move are one step on Linux). */
    juce::Result moveWithoutReplacing (const juce::File& source, const juce::File& target);

    /** Copies a file to a path where nothing exists: the copy is written beside the target and
        appears there whole or not at all; never replaces what is there. */
    juce::Result copyWithoutReplacing (const juce::File& source, const juce::File& target);

    /** Writes a new file where nothing exists: it is written beside the target and appears there
        whole or not at all; never replaces what is there. */
    juce::Result createWithoutReplacing (const juce::File& target, const juce::MemoryBlock& content);

    /** Copies a file into the folder under a typed or preset name: baseName + the source's
        extension, with the " copy " numbering of freeTarget. The file made, or the failure (a
        refused name among them, which changes nothing). */
    juce::Result copyIntoFolder (const juce::File& source, const juce::File& folder,
                                 const juce::String& baseName, juce::File& made);

    /** Copies or moves a file into the folder under its own name, with the " copy " numbering of
        freeTargetForNameFromDisk. The file made, or the failure, which changes nothing. */
    juce::Result copyIntoFolder (const juce::File& source, const juce::File& folder, juce::File& made);
    juce::Result moveIntoFolder (const juce::File& source, const juce::File& folder, juce::File& made);

    /** A preset file of this instrument: a ".syx" file of exactly one 756-byte preset dump. */
    bool isPresetFile (const juce::File& file);

    /** Moves a file or folder to the user's trash (the desktop's trash folder, with the record
        that lets a file manager put it back). Nothing changes when it fails. */
    juce::Result moveToTrash (const juce::File& file);
}
