#pragma once

// The widgets and looks that the editor's top bar uses from the panel controls and the
// look-and-feel family.

#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/MidiLed.h"
#include "Look/EditorLook.h"
#include "Look/PushButtonLooks.h"
#include "Look/SelectorLooks.h"
#include "EmbeddedImages.h"
