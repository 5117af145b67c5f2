#pragma once

#include <atomic>

#include "platform/cf/TypesCF.h"

// Geometry of views and windows (points; origin at the top left, as X has it).
struct NSPoint { double x, y; };
struct NSSize { double width, height; };
struct NSRect { NSPoint origin; NSSize size; };
inline NSRect NSMakeRect(double x, double y, double largeur, double hauteur) {
    return NSRect{{x, y}, {largeur, hauteur}};
}
inline NSSize NSMakeSize(double largeur, double hauteur) { return NSSize{largeur, hauteur}; }
constexpr NSRect NSZeroRect{{0.0, 0.0}, {0.0, 0.0}};

// The root of our AppKit stand-in's objects: a reference count that starts
// at 1 when the object is made (`new`), retain and release, autorelease into
// the calling thread's pool (drained by the event loop after each turn, or
// by NSVidePoolAutorelease), and dealloc, which a subclass overrides to free
// what it holds and then calls its base's (the last one deletes the object).
// Every method of our classes is virtual, as every message is sent
// dynamically: a host reaches a class made in a plug-in's library through
// its table of methods alone.
class VORA_SERVICES_AU NSObject {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    virtual NSObject* retain();
    // At zero, dealloc.
    virtual void release();
    // One release later, when the pool is drained.
    virtual NSObject* autorelease();
    virtual int retainCount() const;

protected:
    virtual ~NSObject();
    virtual void dealloc();

private:
    std::atomic<int> iCompteur{1};
};

extern "C" {
// Releases every object the calling thread autoreleased so far.
VORA_SERVICES_AU void NSVidePoolAutorelease();
// Objects waiting in the calling thread's pool.
VORA_SERVICES_AU int NSTaillePoolAutorelease();
}
