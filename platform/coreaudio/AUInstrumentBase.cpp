/*
 * Builds an instrument by handing its bus, group and part counts unchanged to MusicDeviceBase.
 */
#include "platform/coreaudio/AUInstrumentBase.h"

AUInstrumentBase::AUInstrumentBase(ComponentInstance instance, UInt32 nombreEntrees, UInt32 nombreSorties,
                                   UInt32 nombreGroupes, UInt32 nombreParties)
    : MusicDeviceBase(instance, nombreEntrees, nombreSorties, nombreGroupes, nombreParties) {}
