#pragma once

#include <atomic>

#include "platform/cf/ObjetsCF.h"

// Inside the services library only: the common head of every object, its
// type ids and the live-object count.

namespace objets_cf {

enum : CFTypeID {
    kTypeChaine = 1,
    kTypeDonnees = 2,
    kTypeNombre = 3,
    kTypeTableau = 4,
    kTypeDictionnaire = 5,
    kTypeUrl = 6,
    kTypeBundle = 7,
};

void CompteNaissance();
void CompteMort();

}  // namespace objets_cf

struct stObjetCF {
    explicit stObjetCF(CFTypeID type, bool constante = false) : iType(type), bConstante(constante) {
        if (!bConstante) objets_cf::CompteNaissance();
    }
    virtual ~stObjetCF() {
        if (!bConstante) objets_cf::CompteMort();
    }
    stObjetCF(const stObjetCF&) = delete;
    stObjetCF& operator=(const stObjetCF&) = delete;

    std::atomic<long> iReferences{1};
    const CFTypeID iType;
    const bool bConstante;  // interned: never freed, references not counted
};

namespace objets_cf {

// The object behind a reference, or null.
inline const stObjetCF* Objet(CFTypeRef ref) { return static_cast<const stObjetCF*>(ref); }
inline bool EstDeType(CFTypeRef ref, CFTypeID type) { return ref != nullptr && Objet(ref)->iType == type; }

}  // namespace objets_cf
