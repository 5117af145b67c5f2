/*
 * Connects the host's editor calls to a frame of the GUI kit. Open records the calling thread and
 * checks the X parent before the base open. Idle pumps the window's events and then lets the frame
 * redraw. Draw invalidates a rectangle and redraws at once. Keys go to the frame, and control edit
 * gestures go on to the effect. Every entry point first checks frame for null, because the derived
 * editor creates it and close or destruction releases it.
 */
#include "platform/vstgui/AEffGUIEditor.h"

#include "platform/vst/AudioEffectX.h"
#include "platform/vstgui/CFenetreX11.h"
#include "platform/vstgui/CFrame.h"


#include <cstdint>

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() {
    // forget drops the editor's reference, and the frame is deleted only when that count reaches
    // zero.
    if (frame != nullptr) frame->forget();
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** ppRect) {
    *ppRect = &rect;
    return true;
}

void AEffGUIEditor::NoteThreadEditeur() { threadEditeur.store(std::this_thread::get_id(), std::memory_order_relaxed); }

bool AEffGUIEditor::EstThreadEditeur() const {
    return threadEditeur.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool AEffGUIEditor::open(void* ptr) {
    // The thread is noted before the parent check, so even a refused open leaves this thread as
    // the editor's.
    NoteThreadEditeur();
    VSTGUI::CFrame::setFabriqueFenetre(VSTGUI::CFenetreX11::Fabrique);
    // The frame makes its window later (in the derived open); the host is
    // told now whether a window can be made in that parent.
    if (ptr != nullptr &&
        !VSTGUI::CFenetreX11::ParentUtilisable(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ptr))))
        return false;
    return AEffEditor::open(ptr);
}

void AEffGUIEditor::close() {
    if (frame != nullptr) frame->forget();
    frame = nullptr;
    AEffEditor::close();
}

bool AEffGUIEditor::IdleAdmis() {
    // While closed, any thread may idle and becomes the editor's thread; while open, only the
    // opener's thread may.
    if (isOpen() && !EstThreadEditeur()) return false;
    NoteThreadEditeur();
    return true;
}

void AEffGUIEditor::idle() {
    if (!IdleAdmis() || frame == nullptr) return;
    if (VSTGUI::CFenetreFrame* f = frame->getFenetre()) f->Pompe();
    // An event may have closed the editor (the frame is then gone).
    if (frame != nullptr) frame->idle();
}

void AEffGUIEditor::draw(ERect* r) {
    if (frame == nullptr) return;
    if (r == nullptr)
        frame->invalidRect(frame->getViewSize());
    else
        frame->invalidRect(VSTGUI::CRect(r->left, r->top, r->right, r->bottom));
    // Redraws now instead of waiting for the next idle.
    frame->idle();
}

namespace {
VSTGUI::stToucheClavier Touche(VstInt32 caractere, VstInt32 toucheVirtuelle, VstInt32 modificateurs) {
    VSTGUI::stToucheClavier t;
    t.lCaractere = caractere;
    t.lToucheVirtuelle = toucheVirtuelle;
    t.lModificateurs = modificateurs;
    return t;
}
}  // namespace

bool AEffGUIEditor::onKeyDown(VstInt32 caractere, VstInt32 toucheVirtuelle, VstInt32 modificateurs) {
    if (frame == nullptr) return false;
    return frame->TraiteToucheEnfoncee(Touche(caractere, toucheVirtuelle, modificateurs));
}

bool AEffGUIEditor::onKeyUp(VstInt32 caractere, VstInt32 toucheVirtuelle, VstInt32 modificateurs) {
    if (frame == nullptr) return false;
    return frame->TraiteToucheRelachee(Touche(caractere, toucheVirtuelle, modificateurs));
}

void AEffGUIEditor::beginEdit(long index) {
    // Negative indices and indices from 152 up never reach the host, and an effect that is not an
    // AudioEffectX gets nothing either.
    if (index < 0 || index >= kNbParametresHote) return;
    if (AudioEffectX* e = dynamic_cast<AudioEffectX*>(effect)) e->beginEdit(static_cast<VstInt32>(index));
}

void AEffGUIEditor::endEdit(long index) {
    if (index < 0 || index >= kNbParametresHote) return;
    if (AudioEffectX* e = dynamic_cast<AudioEffectX*>(effect)) e->endEdit(static_cast<VstInt32>(index));
}
