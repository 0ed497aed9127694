#pragma once

#include <juce_core/juce_core.h>

/** A folder that only the current user can enter. JUCE's named pipes are FIFOs that anyone may
    open; made inside such a folder, they reach no other user's programs. */
namespace PrivateFolder
{
    /** The user's own folder for pipes ($XDG_RUNTIME_DIR/kolt9-editor, else /tmp/kolt9-editor-<uid>),
        made with mode 0700 when missing; empty when no such folder can be had (it belongs to
        someone else, or others may enter it). */
    juce::File forCurrentUser();

    /** The title of the message that tells the user there is no such folder. */
    constexpr const char* problemTitle = "Zorv Kolt 9 : No private folder for the editor's pipes !";

    /** When forCurrentUser() gives no folder: why, then the consequence given, then what the
        user can do, in words for the user. Empty when there is a folder. */
    juce::String problemReport (const juce::String& consequence);

    /** That folder made with mode 0700 when missing; empty when it is not a directory of the
        current user's that no one else may enter (an existing folder is never opened up). */
    juce::File at (const juce::String& folderPath);

    /** Whether the folder is a directory (not a link) of the current user's, closed to everyone else. */
    bool isPrivate (const juce::String& folderPath);
}
