#pragma once

#include <juce_core/juce_core.h>

/** The standalone editor's rule of one at a time, for the current user only: a lock on a file in
    the user's private folder, held while the object lives. (JUCE's own single-instance lock sits
    in a folder that every user of the machine shares, so one user's running editor kept
    everyone else's from starting.) */
class UserInstanceLock
{
public:
    UserInstanceLock() = default;
    ~UserInstanceLock();

    /** False when another of this user's editors holds it. Without a private folder the editor
        starts anyway, once the user has been told why it cannot keep to the rule. */
    bool take();

private:
    int handle = -1;

    JUCE_DECLARE_NON_COPYABLE (UserInstanceLock)
};
