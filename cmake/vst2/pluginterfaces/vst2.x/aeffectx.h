// See aeffect.h beside this file for why the speaker array is sized here.
#pragma once
#define speakers speakers[8]; char kolt9SpeakerTail_
#include </usr/include/pluginterfaces/fst/aeffectx.h>
#undef speakers
