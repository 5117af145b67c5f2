// The VST test double of the Audio Unit wrapper's tests: the plug-in object
// and the module's exported set-up and reading functions.

#include "CDoubleVst.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/vst/OpcodesVst.h"
#include "platform/vst/PointEntreeVst.h"

#ifdef VORA_DOUBLE_X11
#include <X11/Xlib.h>
#endif

using namespace double_vst;

namespace {

// Four-character unique ID that the constructor passes to setUniqueID for each instance.
constexpr VstInt32 kIdentifiant = CodeQuatreCar("VoDb");
// Only instances numbered 0 to 255 go into tInstances; later ones still work but
// DoubleVst_Parametre and DoubleVst_FenetreEditeur answer 0 for them.
constexpr int kInstancesSuivies = 256;
// One shared table holds all configured callbacks, whatever their triggers, so 8 is the limit in
// all and not per opcode.
constexpr int kNombreRappelsConfigures = kRappelsParDeclencheur;
constexpr int kEntreesSuivies = 1024;

// Journals: a slot is reserved by one atomic increment, filled, then
// published through its own flag, so calls on several threads never share
// a slot and the reader never sees half a record.
template <class T, int N>
struct stJournal {
    // One slot: bPret turns to 1 only after valeur is written, so Lit skips a slot that has been
    // reserved but not yet filled.
    struct stCase {
        std::atomic<int> bPret{0};
        T valeur;
    };
    stCase cases[N];
    // Counts every Ajoute, including those past capacity, so it can exceed N.
    std::atomic<std::int32_t> iNombre{0};

    void Ajoute(const T& v) {
        // The increment reserves a slot index for this caller alone, even when threads race.
        const std::int32_t i = iNombre.fetch_add(1, std::memory_order_acq_rel);
        // A full journal drops the record, but the count has already risen; Nombre caps it. For
        // example, N + 3 calls leave iNombre at N + 3 and Nombre returns N.
        if (i >= N) return;
        cases[i].valeur = v;
        cases[i].bPret.store(1, std::memory_order_release);
    }
    std::int32_t Nombre() const {
        const std::int32_t n = iNombre.load(std::memory_order_acquire);
        return n < N ? n : N;
    }
    // Returns 1 and copies the record; returns 0 for a null output, an index outside 0 to Nombre()
    // - 1, or a slot not yet published.
    std::int32_t Lit(std::int32_t i, T* v) const {
        if (v == nullptr || i < 0 || i >= Nombre() || !cases[i].bPret.load(std::memory_order_acquire)) return 0;
        *v = cases[i].valeur;
        return 1;
    }
    // Flags are cleared before the count drops to 0, so a slot reused after the reset is read
    // again only once its new record is published.
    void Vide() {
        for (auto& c : cases) c.bPret.store(0, std::memory_order_relaxed);
        iNombre.store(0, std::memory_order_release);
    }
};

stJournal<stAppel, kCapaciteJournal> journalAppels;
stJournal<stEvenement, kCapaciteEvenements> journalEvenements;
stJournal<stRappel, kCapaciteRappels> journalRappels;
stJournal<stEntree, kEntreesSuivies> journalEntrees;
stJournal<stAppelEditeur, kCapaciteEditeur> journalEditeur;
// Editor calls now inside dispatcher; a value above zero on entry marks an overlap.
std::atomic<int> iEditeursEnCours{0};
// Overlaps counted since the last DoubleVst_Reinitialise.
std::atomic<std::int32_t> iChevauchements{0};

// One host callback queued by DoubleVst_AjouteRappel: when the dispatcher opcode or pseudo-opcode
// matches iDeclencheur, the host is called with the other four fields.
struct stRappelConfigure {
    std::int32_t iDeclencheur;
    std::int32_t iOpcode;
    std::int32_t iIndex;
    std::int64_t iValeur;
    float fOption;
};

// The set-up. Written by the test between runs, read by the double's calls.
struct stConfiguration {
    // The atomic fields can be read without the mutex; rectangle, the chunk, the names and
    // tRappels are written under mutexConfiguration.
    std::atomic<std::int32_t> iNombreParametres{kNombreParametresDefaut};
    std::atomic<std::int32_t> bRefus{0};
    std::atomic<std::int32_t> bRectangle{1};
    ERect rectangle{0, 0, 600, 800};
    std::int32_t iReponseChunk = 0;
    std::int32_t bChunkNul = 1;
    unsigned char tChunk[kCapaciteChunk] = {};
    char tNoms[kNombreParametresMax][kTailleNomMax] = {};
    bool tNomFixe[kNombreParametresMax] = {};
    stRappelConfigure tRappels[kNombreRappelsConfigures] = {};
    // Published with release after the slot it covers is written, so RappelleHote's acquire load
    // sees only filled entries.
    std::atomic<int> iNombreRappels{0};
};
stConfiguration configuration;
std::mutex mutexConfiguration;  // set-up calls and the chunk copy

// The last effSetChunk.
unsigned char tDernierChunk[kCapaciteChunk];
// Size the host passed, even when it is larger than the bytes kept in tDernierChunk.
std::atomic<std::int32_t> iTailleDernierChunk{0};

// Incremented only for accepted creations, and never reset, so instance numbers keep rising across
// resets.
std::atomic<std::int32_t> iInstancesCreees{0};
std::atomic<std::int32_t> iInstancesVivantes{0};
std::atomic<CDoubleVst*> tInstances[kInstancesSuivies];

// The current resource file, when the process has the services that keep one.
using FonctionRessourceCourante = short (*)();
// Looked up once, then cached; stays null when no loaded image exports CurResFile.
std::atomic<FonctionRessourceCourante> pRessourceCourante{nullptr};
std::atomic<int> bRessourceCherchee{0};

// The current resource file, or -1 when the service is absent. The first call runs dlsym and later
// calls reuse its result.
std::int32_t RessourceCourante() {
    if (!bRessourceCherchee.load(std::memory_order_acquire)) {
        pRessourceCourante.store(reinterpret_cast<FonctionRessourceCourante>(dlsym(RTLD_DEFAULT, "CurResFile")),
                                 std::memory_order_release);
        bRessourceCherchee.store(1, std::memory_order_release);
    }
    FonctionRessourceCourante f = pRessourceCourante.load(std::memory_order_acquire);
    return f != nullptr ? f() : -1;
}

// The caller's thread, as pthread_self cast to an integer, so calls can be grouped by thread.
std::uint64_t Fil() { return static_cast<std::uint64_t>(pthread_self()); }

// The cooperative threads' critical-section depth, when the process has them.
using FonctionNiveauCritique = int (*)();
// The function-local static means the lookup runs once; -1 when no image exports
// ThreadNiveauCritique.
std::int32_t NiveauCritique() {
    static const FonctionNiveauCritique f =
        reinterpret_cast<FonctionNiveauCritique>(dlsym(RTLD_DEFAULT, "ThreadNiveauCritique"));
    return f != nullptr ? f() : -1;
}

// These opcodes go through the editor path of dispatcher, which counts overlaps and also writes an
// stAppelEditeur record.
bool AppelEditeur(VstInt32 opcode) {
    return opcode == effOpen || opcode == effEditOpen || opcode == effEditClose || opcode == effEditIdle;
}

// At most sizeof donnees (64) bytes are kept, while iTaille takes the size given. For example, a
// 100-byte chunk keeps 64 bytes with iTaille 100.
void Copie(stAppel& a, const void* p, std::size_t n, std::int32_t taille) {
    std::memcpy(a.donnees, p, std::min(n, sizeof a.donnees));
    a.iTaille = taille;
}

}  // namespace

// A refused entry still asks the host its four questions, with a null effect, so the journal shows
// what the host answers before any instance exists.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    stEntree entree{};
    if (configuration.bRefus.load()) {
        entree.iVersion = audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
        entree.iIdCourant = audioMaster(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
        entree.iTempsPendantEntree = audioMaster(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f);
        entree.iAutomatePendantEntree = audioMaster(nullptr, audioMasterAutomate, 0, 0, nullptr, 0.5f);
        // Always 1 here, since no effect record exists to carry a user field.
        entree.bUtilisateurNul = 1;
        entree.bRefusee = 1;
        journalEntrees.Ajoute(entree);
        // Mode 2 (kDoubleRefusMemoire) throws after recording; any other non-zero value only
        // answers null.
        if (configuration.bRefus.load() == kDoubleRefusMemoire) throw std::bad_alloc();
        return nullptr;
    }
    // The number is taken before construction, so the first accepted instance is 0.
    const VstInt32 n = iInstancesCreees.fetch_add(1);
    return new CDoubleVst(audioMaster, configuration.iNombreParametres.load(), n);
}

// The parameter count is clamped to 0..1024: 2000 becomes 1024, -5 becomes 0.
CDoubleVst::CDoubleVst(audioMasterCallback audioMaster, VstInt32 nombreParametres, VstInt32 instance)
    : AudioEffectX(audioMaster, 1, std::clamp(nombreParametres, 0, kNombreParametresMax)), iInstance(instance) {
    setNumInputs(0);
    setNumOutputs(2);
    canProcessReplacing();
    programsAreChunks();
    isSynth();
    setUniqueID(kIdentifiant);
    setVersion(1);
    // Asked while the record's user field is still the host's to set.
    stEntree entree{};
    // Read inside the constructor, before the host has the record back to set its user field.
    entree.bUtilisateurNul = cEffet.user == nullptr ? 1 : 0;
    entree.iVersion = AppelHote(audioMasterVersion);
    entree.iIdCourant = AppelHote(audioMasterCurrentId);
    entree.iTempsPendantEntree = AppelHote(audioMasterGetTime);
    entree.iAutomatePendantEntree = AppelHote(audioMasterAutomate, 0, 0, nullptr, 0.5f);
    journalEntrees.Ajoute(entree);
    iInstancesVivantes.fetch_add(1);
    // The table lets the exported readers reach a live instance by its number.
    if (iInstance >= 0 && iInstance < kInstancesSuivies) tInstances[iInstance].store(this);
}

CDoubleVst::~CDoubleVst() {
    // An editor still open at destruction is closed first, so its X connection and window do not
    // outlive the object.
    if (pAffichage != nullptr) {
        stAppelEditeur fermeture{};
        FermeEditeur(fermeture);
    }
    // The slot is cleared before the live count drops, so readers stop reaching this object.
    if (iInstance >= 0 && iInstance < kInstancesSuivies) tInstances[iInstance].store(nullptr);
    iInstancesVivantes.fetch_sub(1);
}

VstIntPtr CDoubleVst::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    stAppel appel{};
    appel.iOpcode = opcode;
    appel.iIndex = index;
    appel.iValeur = value;
    appel.fOption = opt;
    appel.iInstance = iInstance;
    appel.iFil = Fil();
    // The resource file and the processing count are taken at entry, before the answer can change
    // them.
    appel.iRessource = RessourceCourante();
    appel.iAppelProcess = iAppelsProcess.load();
    appel.iPointeur = reinterpret_cast<std::uint64_t>(ptr);
    if (!AppelEditeur(opcode)) {
        const VstIntPtr r = Repond(opcode, index, value, ptr, opt, appel);
        appel.iReponse = r;
        journalAppels.Ajoute(appel);
        // Callbacks run after the request is recorded, so the callback journal follows its trigger
        // in the call journal.
        RappelleHote(opcode);
        return r;
    }
    stAppelEditeur editeur{};
    editeur.iOpcode = opcode;
    editeur.iInstance = iInstance;
    editeur.iFil = appel.iFil;
    editeur.iCritique = NiveauCritique();
    // fetch_add returns the earlier count: 1 or more means another editor call on some thread has
    // not returned yet.
    if (iEditeursEnCours.fetch_add(1) > 0) {
        editeur.bChevauche = 1;
        iChevauchements.fetch_add(1);
    }
    VstIntPtr r = 0;
    if (opcode == effEditOpen)
        r = OuvreEditeur(ptr, editeur);
    else if (opcode == effEditClose)
        FermeEditeur(editeur);
    else
        r = Repond(opcode, index, value, ptr, opt, appel);
    // The count drops before recording, so overlap covers only the call itself.
    iEditeursEnCours.fetch_sub(1);
    appel.iReponse = r;
    // The call journal entry comes before the editor entry, and both come before the callbacks.
    journalAppels.Ajoute(appel);
    journalEditeur.Ajoute(editeur);
    RappelleHote(opcode);
    return r;
}

// Answers 1 only when a child window was created and mapped.
VstIntPtr CDoubleVst::OuvreEditeur(void* ptr, stAppelEditeur& appel) {
    // The pointer argument carries the parent's X window id, not an address.
    const std::uint64_t parent = reinterpret_cast<std::uint64_t>(ptr);
    appel.iFenetreParent = parent;
    // Open twice without a close: the earlier editor goes first.
    if (iFenetreEditeur.load() != 0) {
        stAppelEditeur fermeture{};
        FermeEditeur(fermeture);
    }
    // With no parent, nothing is created; the earlier editor is already closed.
    if (parent == 0) return 0;
#ifdef VORA_DOUBLE_X11
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 0;
    // From the configured rectangle (top, left, bottom, right). The default 0,0,600,800 gives 800
    // wide and 600 high.
    int largeur = 0, hauteur = 0;
    {
        std::lock_guard<std::mutex> verrou(mutexConfiguration);
        largeur = configuration.rectangle.right - configuration.rectangle.left;
        hauteur = configuration.rectangle.bottom - configuration.rectangle.top;
    }
    // Sizes are raised to at least 1 because X refuses a window with zero width or height.
    const Window w = XCreateSimpleWindow(d, static_cast<Window>(parent), 0, 0,
                                         static_cast<unsigned int>(std::max(1, largeur)),
                                         static_cast<unsigned int>(std::max(1, hauteur)), 0,
                                         BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
    XMapWindow(d, w);
    // Synced, not only flushed: the host looks for this window as soon as
    // the call returns.
    XSync(d, False);
    // The connection is kept open for the window's lifetime; FermeEditeur closes both.
    pAffichage = d;
    iFenetreEditeur.store(w);
    appel.iFenetreEditeur = w;
    return 1;
#else
    return 0;
#endif
}

// The exchange to 0 means a second close, or a close with no editor, finds no window and records
// 0.
void CDoubleVst::FermeEditeur(stAppelEditeur& appel) {
    const std::uint64_t w = iFenetreEditeur.exchange(0);
    appel.iFenetreEditeur = w;
#ifdef VORA_DOUBLE_X11
    // The display pointer is taken and cleared at once, so the connection is closed only once.
    Display* d = static_cast<Display*>(pAffichage);
    pAffichage = nullptr;
    if (d == nullptr) return;
    if (w != 0) {
        // Where the window still is when the editor closes (the host must
        // not have moved it yet).
        Window racine = 0, parent = 0;
        Window* enfants = nullptr;
        unsigned int n = 0;
        // The parent is recorded only when the query succeeds; otherwise iFenetreParent keeps its
        // earlier value.
        if (XQueryTree(d, static_cast<Window>(w), &racine, &parent, &enfants, &n) != 0) {
            appel.iFenetreParent = parent;
            if (enfants != nullptr) XFree(enfants);
        }
        XDestroyWindow(d, static_cast<Window>(w));
    }
    // The sync makes the destruction reach the server before the connection closes.
    XSync(d, False);
    XCloseDisplay(d);
#else
    (void)w;
#endif
}

VstIntPtr CDoubleVst::Repond(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, stAppel& appel) {
    // Negative opcodes answer 0 without reaching AudioEffectX.
    if (opcode < 0) return 0;  // private requests: recorded only
    switch (opcode) {
        case effGetParamName: {
            if (ptr == nullptr) return 0;
            char nom[kTailleNomMax] = {};
            {
                std::lock_guard<std::mutex> verrou(mutexConfiguration);
                // A name set with DoubleVst_FixeNomParametre wins; otherwise index 3 gives "Param
                // 3". Out-of-range indices, negative ones included, get the generated form.
                if (index >= 0 && index < kNombreParametresMax && configuration.tNomFixe[index])
                    std::memcpy(nom, configuration.tNoms[index], sizeof nom);
                else
                    std::snprintf(nom, sizeof nom, "Param %d", static_cast<int>(index));
            }
            // A fixed name of 255 bytes still ends at the buffer's last byte.
            nom[sizeof nom - 1] = '\0';
            // Written as it is, however long: the host must cut it.
            std::memcpy(ptr, nom, std::strlen(nom) + 1);
            // The journal keeps at most 64 bytes of the name, with iTaille its full length
            // including the NUL.
            Copie(appel, nom, std::strlen(nom) + 1, static_cast<std::int32_t>(std::strlen(nom) + 1));
            return 0;
        }
        case effEditGetRect: {
            if (ptr == nullptr) return 0;
            ERect** p = static_cast<ERect**>(ptr);
            // With the rectangle disabled, the host receives a null pointer and the answer 0.
            if (!configuration.bRectangle.load()) {
                *p = nullptr;
                appel.iPointeur = 0;
                return 0;
            }
            {
                std::lock_guard<std::mutex> verrou(mutexConfiguration);
                // The copy goes into the instance's own member, so the pointer handed to the host
                // stays valid after the lock is released and the call returns.
                rectangle = configuration.rectangle;
            }
            *p = &rectangle;
            appel.iPointeur = reinterpret_cast<std::uint64_t>(&rectangle);
            Copie(appel, &rectangle, sizeof rectangle, sizeof rectangle);
            return 1;
        }
        case effGetChunk: {
            if (ptr == nullptr) return 0;
            // The lock covers the whole case, so a concurrent DoubleVst_FixeChunk cannot change
            // the block while its pointer and first bytes are taken.
            std::lock_guard<std::mutex> verrou(mutexConfiguration);
            void* donnees = configuration.bChunkNul ? nullptr : configuration.tChunk;
            *static_cast<void**>(ptr) = donnees;
            appel.iPointeur = reinterpret_cast<std::uint64_t>(donnees);
            if (donnees != nullptr && configuration.iReponseChunk > 0)
                Copie(appel, donnees, static_cast<std::size_t>(std::min(configuration.iReponseChunk, kCapaciteChunk)),
                      configuration.iReponseChunk);
            // The configured answer is returned even when the pointer written is null.
            return configuration.iReponseChunk;
        }
        case effSetChunk: {
            // A non-positive size or a null pointer counts as an empty chunk: nothing is copied
            // and the size recorded is 0.
            const std::int32_t n = value > 0 && ptr != nullptr ? static_cast<std::int32_t>(value) : 0;
            // Bytes beyond 65536 are not kept, but the full size is stored and returned by
            // DoubleVst_DernierChunkRecu.
            const std::int32_t copie = std::min(n, kCapaciteChunk);
            {
                std::lock_guard<std::mutex> verrou(mutexConfiguration);
                if (copie > 0) std::memcpy(tDernierChunk, ptr, static_cast<std::size_t>(copie));
                iTailleDernierChunk.store(n);
            }
            if (copie > 0) Copie(appel, ptr, static_cast<std::size_t>(copie), n);
            return 0;
        }
        case effProcessEvents: {
            // The list lives on the caller's stack: everything is copied now.
            const VstEvents* liste = static_cast<const VstEvents*>(ptr);
            if (liste == nullptr) return 0;
            const std::int32_t n = liste->numEvents;
            appel.iTaille = 0;
            // Null entries are skipped: they add no event record and no size, and only a non-null
            // first entry fills donnees.
            for (std::int32_t i = 0; i < n; ++i) {
                const VstEvent* e = liste->events[i];
                if (e == nullptr) continue;
                stEvenement ev{};
                std::memcpy(&ev.evenement, e, sizeof ev.evenement);
                ev.iInstance = iInstance;
                ev.iAppelProcess = iAppelsProcess.load();
                ev.iFil = Fil();
                journalEvenements.Ajoute(ev);
                if (i == 0) Copie(appel, e, sizeof(VstMidiEvent), 0);
                // Each non-null event adds sizeof(VstMidiEvent) whatever its actual type, so three
                // events give 3 * 32.
                appel.iTaille += static_cast<std::int32_t>(sizeof(VstMidiEvent));
                const int k = iNombreDeltas.load(std::memory_order_relaxed);
                // At most 1024 deltas wait for the next processing call; later ones are dropped
                // but the events are still recorded.
                if (k < kEvenementsEnAttente) {
                    tDeltas[k] = e->deltaFrames;
                    iNombreDeltas.store(k + 1, std::memory_order_release);
                }
            }
            return 1;
        }
        default:
            // Other opcodes get the base class's answer.
            return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
}

void CDoubleVst::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    // n counts this call too: the first call gives n = 1 and records iAppelProcess 0.
    const std::int32_t n = iAppelsProcess.fetch_add(1) + 1;
    stAppel appel{};
    appel.iOpcode = kOpProcess;
    appel.iValeur = sampleFrames;
    appel.iInstance = iInstance;
    appel.iFil = Fil();
    appel.iRessource = RessourceCourante();
    appel.iAppelProcess = n - 1;
    appel.iPointeur = reinterpret_cast<std::uint64_t>(outputs);
    journalAppels.Ajoute(appel);
    // Process-triggered callbacks run before any output is written, and even when the buffers are
    // null.
    RappelleHote(kDeclencheurProcess);
    // With no usable output the pending deltas are not cleared, so they carry over to the next
    // processing call.
    if (outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr) return;
    // For call n = 1 and frame 5, the left channel is 1 * 4096 + 5 = 4101. At n = 4096 the base
    // wraps to 0.
    const float base = static_cast<float>((n % 4096) * 4096);
    for (VstInt32 i = 0; i < sampleFrames; ++i) {
        outputs[0][i] = base + static_cast<float>(i % 4096);
        outputs[1][i] = -1.0f;
    }
    const int k = iNombreDeltas.load(std::memory_order_acquire);
    for (int j = 0; j < k; ++j)
        if (tDeltas[j] >= 0 && tDeltas[j] < sampleFrames) outputs[1][tDeltas[j]] -= 1.0f;
    // The pending deltas are cleared here, so each event affects only the next processing call.
    iNombreDeltas.store(0, std::memory_order_release);
}

void CDoubleVst::setParameter(VstInt32 index, float value) {
    stAppel appel{};
    appel.iOpcode = kOpSetParameter;
    appel.iIndex = index;
    appel.fOption = value;
    appel.iInstance = iInstance;
    appel.iFil = Fil();
    appel.iRessource = RessourceCourante();
    appel.iAppelProcess = iAppelsProcess.load();
    journalAppels.Ajoute(appel);
    // Indices up to 1023 are kept, beyond the declared count; others are recorded but not stored.
    if (index >= 0 && index < kNombreParametresMax) tParametres[index] = value;
}

float CDoubleVst::getParameter(VstInt32 index) {
    return index >= 0 && index < kNombreParametresMax ? tParametres[index] : 0.0f;
}

void CDoubleVst::RappelleHote(VstInt32 declencheur) {
    const int n = configuration.iNombreRappels.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < kNombreRappelsConfigures; ++i) {
        // The entry is copied before the host call, so a callback that reaches the set-up works on
        // a stable copy.
        const stRappelConfigure c = configuration.tRappels[i];
        if (c.iDeclencheur != declencheur) continue;
        stRappel rappel{};
        rappel.iOpcode = c.iOpcode;
        rappel.iIndex = c.iIndex;
        rappel.iValeur = c.iValeur;
        rappel.fOption = c.fOption;
        rappel.iFil = Fil();
        // The guard bytes show which bytes of the buffer the host wrote, for example a vendor
        // string.
        std::memset(rappel.tampon, kOctetGarde, sizeof rappel.tampon);
        rappel.iReponse = AppelHote(c.iOpcode, c.iIndex, static_cast<VstIntPtr>(c.iValeur), rappel.tampon, c.fOption);
        if (c.iOpcode == audioMasterGetTime && rappel.iReponse != 0) {
            rappel.bTemps = 1;
            // For audioMasterGetTime a non-zero answer is read as the address of a VstTimeInfo,
            // which is copied at once.
            std::memcpy(&rappel.temps, reinterpret_cast<const void*>(rappel.iReponse), sizeof rappel.temps);
        }
        journalRappels.Ajoute(rappel);
    }
}

// ---------------------------------------------------------------------------
// Set-up and reading, for the tests.

#define DOUBLE_EXPORTE extern "C" __attribute__((visibility("default")))

// Journals and the set-up are reset under the lock; the creation counter, the live count and the
// instance table are left as they are.
DOUBLE_EXPORTE void DoubleVst_Reinitialise() {
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    journalAppels.Vide();
    journalEvenements.Vide();
    journalRappels.Vide();
    journalEntrees.Vide();
    journalEditeur.Vide();
    iChevauchements.store(0);
    configuration.iNombreParametres.store(kNombreParametresDefaut);
    configuration.bRefus.store(0);
    configuration.bRectangle.store(1);
    configuration.rectangle = ERect{0, 0, 600, 800};
    configuration.iReponseChunk = 0;
    configuration.bChunkNul = 1;
    // The name texts stay in place, but with their flags cleared every name falls back to "Param
    // <i>".
    std::memset(configuration.tNomFixe, 0, sizeof configuration.tNomFixe);
    configuration.iNombreRappels.store(0);
    iTailleDernierChunk.store(0);
}

DOUBLE_EXPORTE void DoubleVst_FixeNombreParametres(std::int32_t nombre) {
    configuration.iNombreParametres.store(std::clamp(nombre, 0, kNombreParametresMax));
}

DOUBLE_EXPORTE void DoubleVst_FixeRefus(std::int32_t refuser) { configuration.bRefus.store(refuser); }

// ERect's field order is top, left, bottom, right, which matches the arguments.
DOUBLE_EXPORTE void DoubleVst_FixeRectangle(std::int32_t present, std::int16_t haut, std::int16_t gauche,
                                            std::int16_t bas, std::int16_t droite) {
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    configuration.rectangle = ERect{haut, gauche, bas, droite};
    configuration.bRectangle.store(present != 0);
}

DOUBLE_EXPORTE void DoubleVst_FixeChunk(std::int32_t reponse, std::int32_t pointeurNul, const void* octets,
                                        std::int32_t taille) {
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    configuration.iReponseChunk = reponse;
    configuration.bChunkNul = pointeurNul != 0;
    // The whole buffer is zeroed first, so bytes from an earlier, longer chunk do not remain after
    // a shorter one.
    std::memset(configuration.tChunk, 0, sizeof configuration.tChunk);
    if (octets != nullptr && taille > 0)
        std::memcpy(configuration.tChunk, octets, static_cast<std::size_t>(std::min(taille, kCapaciteChunk)));
}

DOUBLE_EXPORTE void DoubleVst_FixeNomParametre(std::int32_t index, const char* nom) {
    if (index < 0 || index >= kNombreParametresMax) return;
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    // A null name clears the override, so the index returns to "Param <i>".
    configuration.tNomFixe[index] = nom != nullptr;
    std::memset(configuration.tNoms[index], 0, kTailleNomMax);
    // The zeroed buffer and a copy of at most 255 bytes keep a terminating NUL even for long
    // names.
    if (nom != nullptr) std::strncpy(configuration.tNoms[index], nom, kTailleNomMax - 1);
}

DOUBLE_EXPORTE void DoubleVst_AjouteRappel(std::int32_t declencheur, std::int32_t opcodeHote, std::int32_t index,
                                           std::int64_t valeur, float option) {
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    const int n = configuration.iNombreRappels.load();
    // Once 8 callbacks are set, later ones are ignored until the next reset.
    if (n >= kNombreRappelsConfigures) return;
    configuration.tRappels[n] = stRappelConfigure{declencheur, opcodeHote, index, valeur, option};
    configuration.iNombreRappels.store(n + 1, std::memory_order_release);
}

DOUBLE_EXPORTE std::int32_t DoubleVst_NombreAppels() { return journalAppels.Nombre(); }
DOUBLE_EXPORTE std::int32_t DoubleVst_LitAppel(std::int32_t i, stAppel* appel) { return journalAppels.Lit(i, appel); }
DOUBLE_EXPORTE std::int32_t DoubleVst_NombreEvenements() { return journalEvenements.Nombre(); }
DOUBLE_EXPORTE std::int32_t DoubleVst_LitEvenement(std::int32_t i, stEvenement* evenement) {
    return journalEvenements.Lit(i, evenement);
}
DOUBLE_EXPORTE std::int32_t DoubleVst_NombreRappels() { return journalRappels.Nombre(); }
DOUBLE_EXPORTE std::int32_t DoubleVst_LitRappel(std::int32_t i, stRappel* rappel) { return journalRappels.Lit(i, rappel); }
DOUBLE_EXPORTE std::int32_t DoubleVst_NombreEntrees() { return journalEntrees.Nombre(); }
DOUBLE_EXPORTE std::int32_t DoubleVst_LitEntree(std::int32_t i, stEntree* entree) { return journalEntrees.Lit(i, entree); }
DOUBLE_EXPORTE std::int32_t DoubleVst_InstancesVivantes() { return iInstancesVivantes.load(); }

// Returns the full size received, but copies at most the smallest of that size, taille and 65536.
DOUBLE_EXPORTE std::int32_t DoubleVst_DernierChunkRecu(void* tampon, std::int32_t taille) {
    std::lock_guard<std::mutex> verrou(mutexConfiguration);
    const std::int32_t n = iTailleDernierChunk.load();
    if (tampon != nullptr && taille > 0)
        std::memcpy(tampon, tDernierChunk, static_cast<std::size_t>(std::min({n, taille, kCapaciteChunk})));
    return n;
}

// 0 both for an instance that is untracked or destroyed and for an index outside 0..1023.
DOUBLE_EXPORTE float DoubleVst_Parametre(std::int32_t instance, std::int32_t index) {
    if (instance < 0 || instance >= kInstancesSuivies) return 0.0f;
    CDoubleVst* p = tInstances[instance].load();
    return p != nullptr ? p->getParameter(index) : 0.0f;
}

DOUBLE_EXPORTE std::int32_t DoubleVst_NombreAppelsEditeur() { return journalEditeur.Nombre(); }
DOUBLE_EXPORTE std::int32_t DoubleVst_LitAppelEditeur(std::int32_t i, stAppelEditeur* appel) {
    return journalEditeur.Lit(i, appel);
}
DOUBLE_EXPORTE std::int32_t DoubleVst_Chevauchements() { return iChevauchements.load(); }
// 0 when the instance is untracked or destroyed, or when it has no open editor.
DOUBLE_EXPORTE std::uint64_t DoubleVst_FenetreEditeur(std::int32_t instance) {
    if (instance < 0 || instance >= kInstancesSuivies) return 0;
    CDoubleVst* p = tInstances[instance].load();
    return p != nullptr ? p->FenetreEditeur() : 0;
}
