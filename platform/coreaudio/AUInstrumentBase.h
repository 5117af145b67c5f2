#pragma once

#include "platform/coreaudio/MusicDeviceBase.h"

// An instrument: a music device built with its buses, groups and parts.
class AUInstrumentBase : public MusicDeviceBase {
public:
    AUInstrumentBase(ComponentInstance instance, UInt32 nombreEntrees, UInt32 nombreSorties, UInt32 nombreGroupes,
                     UInt32 nombreParties);
};
