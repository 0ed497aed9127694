// VST2 interface for JUCE's VST wrapper, taken from the free FST headers.
// FST declares the speaker arrangement's speakers as a flexible array, while JUCE's
// wrapper and host code treat the struct as holding eight speakers. Give it that room,
// otherwise JUCE writes past the allocation.
#pragma once
#define speakers speakers[8]; char kolt9SpeakerTail_
#include </usr/include/pluginterfaces/fst/aeffect.h>
#undef speakers
