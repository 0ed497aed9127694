#pragma once

#include "Midi/HandlerPrograms.h"

/** The two handler programs built with this tree, carried in the plug-in's own bytes. */
HandlerPrograms embeddedHandlerPrograms();
