#pragma once

#include <mutex>
#include <new>

#include "platform/coreaudio/MusicDeviceBase.h"

// The one mutex that serialises the opening of components in the process.
std::mutex& MutexOuvertureComposants();

// A component's entry for the unit class T (a MusicDeviceBase). Open (-1)
// makes a T for the instance under the open mutex, runs its
// PostConstructor and stores it as the instance's storage; close (-2)
// deletes it; every other selector goes to MusicDeviceBase's dispatch.
// Open answers -108 when the allocation fails, the value of a thrown int or
// short, -1 for any other exception. Nothing escapes.
template <class T>
class ComponentEntryPoint {
public:
    static OSStatus Dispatch(ComponentParameters* parametres, T* objet) {
        if (parametres == nullptr) return kErrAutreEchec;
        try {
            if (parametres->what == kComponentOpenSelect) return Ouvre(parametres);
            if (parametres->what == kComponentCloseSelect) {
                if (objet == nullptr) return kErrAutreEchec;
                const ComponentInstance instance = objet->GetComponentInstance();
                delete objet;
                if (instance != nullptr) SetComponentInstanceStorage(instance, nullptr);
                return noErr;
            }
            if (objet == nullptr) return kErrAutreEchec;
            return MusicDeviceBase::ComponentEntryDispatch(parametres, objet);
        } catch (const std::bad_alloc&) {
            return memFullErr;
        } catch (int e) {
            return static_cast<OSStatus>(e);
        } catch (short e) {
            return static_cast<OSStatus>(e);
        } catch (...) {
            return kErrAutreEchec;
        }
    }

private:
    static OSStatus Ouvre(ComponentParameters* parametres) {
        const stArgsOuverture* a = static_cast<const stArgsOuverture*>(parametres->arguments);
        if (a == nullptr || a->instance == nullptr) return kErrAutreEchec;
        std::lock_guard<std::mutex> verrou(MutexOuvertureComposants());
        if (ComposantAllocationRefusee()) throw std::bad_alloc();
        T* nouveau = new T(a->instance);
        try {
            nouveau->PostConstructor();
        } catch (...) {
            delete nouveau;
            throw;
        }
        SetComponentInstanceStorage(a->instance, nouveau);
        return noErr;
    }
};
