#pragma once

// The panel's layout as data: where each builder puts each control. One row
// per placement (control kind, position in the container, control tag or
// tags, look, background offset rule), one table per builder in the order
// the builder creates its controls (which is also their order in their
// container and in the framework's listener map), and one row per container
// (background image and origin). The builders (CConstructionPanneau) walk
// these tables and run their own steps between the rows.

// The control kinds the panel places, each built by its framework Init
// operation.
enum eGenreControle {
    kGenreBouton,          // knob, InitBoutonRotatif
    kGenreBoutonDouble,    // dual knob (ring tag, centre tag), InitBoutonRotatifDouble
    kGenreFader,           // InitBoutonLineaire
    kGenreSwitch,          // InitSwitch
    kGenreSwitchXPos,      // multi-position switch, InitSwitchXPos
    kGenreKick,            // momentary button, InitKick (extra int 0)
    kGenreMenu,            // InitChoix with no entries (entries come after)
    kGenreTexte,           // InitAfficheTexte
    kGenreEdit,            // InitEditTexte (looks of the text kind)
    kGenreClavier,         // InitClavier
    kGenreMatrice,         // pin matrix, InitMatriceSwitch
    kGenreJoystick,        // InitComposant2D
    kGenreCourbe,          // sequencer curve display, InitAffichageCourbe
    kGenreVuMetre,         // needle meter, InitVuMetreAiguille
    kGenreEtiquette        // a label that follows a switch's value: InitSwitch, no listener, mouse off
};

// The background offset a placement hands to its Init operation (only the
// knobs, dual knobs, fader, switches and buttons take one): the origin of
// its container in the editor frame ((0, 0) on the frame itself), or (0, 0)
// although the control lies in a page or overlay.
enum eRegleDecalage { kDecalageOrigine, kDecalageZero };

struct stPlacement {
    eGenreControle eGenre;
    int x, y;  // in the container, from its top-left corner
    int iTag;
    int iTag2;  // the dual knob's centre tag; the tag whose text a text field shows (-1: its own); -1 for the other kinds
    int iLook;  // descriptor index of the kind
    eRegleDecalage eDecalage;
};

struct stTablePlacements {
    const stPlacement* pPlacements;
    int iNombre;
};

template <int N>
constexpr stTablePlacements TableDe(const stPlacement (&placements)[N]) {
    return {placements, N};
}

// The containers the builders create, in build order (the main panel is the
// editor frame itself and has no row).
enum eConteneur {
    kConteneurModeJeux,
    kConteneurCouverture,
    kConteneurEffets,
    kConteneurMatrice,
    kConteneurSequencer,
    kConteneurEntree,
    kConteneurModules,
    kConteneurChiffreLed,
    kConteneurTexteLed,
    kConteneurInformation,
    kConteneurHelp,
    kConteneurAbout,
    kConteneurChoixNouveauPreset,
    kConteneurEditNom,
    kConteneurEditRename,
    kConteneurConfirmationPreset,
    kConteneurConfirmationBank,
    kConteneurConfirmationAllSeq,
    kConteneurMIDI,
    kNombreConteneurs
};

// x of a centred overlay: frame width / 2 - image width / 2.
constexpr int kCentre = -10000;

struct stConteneur {
    int iImage;  // background resource number; the container has its size
    int x;       // kCentre for the centred overlays
    int y;
};

extern const stConteneur sTableConteneurs[kNombreConteneurs];

// One placement table per builder; a builder with no controls has an empty
// table. The two LED overlays, the name-entry and rename overlays and the
// three delete confirmations share their tables.
extern const stTablePlacements sTablePanneauPrincipal;
extern const stTablePlacements sTableModeJeux;
extern const stTablePlacements sTableEffets;
extern const stTablePlacements sTableMatrice;
extern const stTablePlacements sTableSequencer;
extern const stTablePlacements sTableEntree;
extern const stTablePlacements sTableModules;
extern const stTablePlacements sTableChiffreLed;
extern const stTablePlacements sTableTexteLed;
extern const stTablePlacements sTableInformation;
extern const stTablePlacements sTableHelp;
extern const stTablePlacements sTableAbout;
extern const stTablePlacements sTableChoixNouveauPreset;
extern const stTablePlacements sTableEditNom;
extern const stTablePlacements sTableConfirmation;
extern const stTablePlacements sTableMIDI;

// The table a container's builder walks (the cover page's is empty).
const stTablePlacements& TablePlacements(eConteneur eQuel);

// The "Misc" menu, placed on the editor frame by the option menu's builder.
extern const stPlacement sPlacementMenuMisc;

// The columns a browser menu's message bar may take under the faces (main
// panel coordinates): left of the Oscillators section (its box starts at
// x 497), where no section title lies between the faces and the page area.
constexpr int kGaucheMessagesNavigateur = 0;
constexpr int kDroiteMessagesNavigateur = 497;
