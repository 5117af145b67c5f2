#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CLigneTexte.h"
#include "platform/vstgui/CListeDossier.h"
#include "platform/vstgui/CView.h"

#include <functional>
#include <string>

namespace VSTGUI {

// The file selector's own panel, drawn in the editor window as the frame's
// modal view (it covers the frame, veils it, and takes every press and key
// while it is up). It shows the title, the current folder's absolute path,
// the sub-folders (".." first) and then the files, with a filter given only
// the matching files plus an "All files" toggle, a name field in save
// style, and the buttons Open or Save, and Cancel.
//
// A press on a folder enters it; a press on a file selects it (in save
// style its name goes into the name field). Open answers the selected
// file; Save answers the typed name joined to the current folder as typed
// (its caller adds an extension); Cancel or Escape answer nothing. Return presses the
// default button. The wheel scrolls the list. Every answer is absolute. An
// answer the caller's check refuses (a path too long for it) is not given:
// the panel says why in its button row and stays up.
class CPanneauFichiers : public CView {
public:
    enum eEtat { kEnCours, kChoisi, kAnnule };
    // The check of an answer before it is given: empty when the path will
    // do, else why not (the panel then shows it and stays up, so that the
    // user can choose another name or folder).
    typedef std::function<std::string(const std::string& sChemin)> ControleChemin;
    enum eZone { kZoneValider, kZoneAnnuler, kZoneTousFichiers, kZoneNom, kZoneListe };

    static const CColor kCouleurVoile;
    static const CColor kCouleurFond;
    static const CColor kCouleurCadre;
    static const CColor kCouleurTexte;
    static const CColor kCouleurDossier;
    static const CColor kCouleurSelection;
    static const CColor kCouleurChamp;
    static const CColor kCouleurMessage;

    static constexpr long kHauteurLigne = 16;
    static constexpr long kMarge = 6;
    static constexpr long kLargeurBouton = 70;
    static constexpr long kHauteurBouton = 20;

    // A panel the size of the frame rectangle; bSauvegarde: save style.
    CPanneauFichiers(const CRect& rectFrame, bool bSauvegarde, const char* titre, const std::string& sDossier,
                     const std::string& sFiltre);

    eEtat Etat() const { return etat; }
    bool EstRepondu() const { return etat != kEnCours; }
    // The answer's absolute path (empty unless chosen).
    const std::string& Reponse() const { return sReponse; }
    // Ends the panel as cancelled (the window went away).
    void Annule();

    const CListeDossier& Liste() const { return liste; }
    const char* Nom() const { return nom.Texte(); }
    const char* Titre() const { return szTitre; }
    void SetControle(ControleChemin f) { fControle = std::move(f); }
    // Why the last Open or Save gave no answer (empty when none was refused).
    const std::string& Message() const { return sMessage; }
    // Goes to a folder (false: it cannot be read; the panel stays where it is).
    bool VaDans(const std::string& sDossier);

    // Where things are, in frame coordinates (empty when not shown): the
    // row of a listed folder or file (scrolled into view first), a button,
    // the toggle, the name field, the panel's box.
    CRect RectangleEntree(const std::string& sNom);
    CRect RectangleZone(eZone zone) const;
    const CRect& RectangleBoite() const { return boite; }

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    bool onWheel(const CPoint& point, const float& distance, const long& boutons) override;
    bool onKeyDown(const stToucheClavier& touche) override;
    bool isTypeOf(const char* nom) const override;

private:
    long NbLignesListe() const;
    long NbEntrees() const;
    // Entry i of the list: folders first, then files.
    const std::string& NomEntree(long i) const;
    bool EstDossier(long i) const { return i < static_cast<long>(liste.Dossiers().size()); }
    void Valide();
    void Invalide();
    void Defile(long nbLignes);

    bool bSauvegarde;
    char szTitre[256];
    CListeDossier liste;
    CLigneTexte nom;
    CRect boite;
    long lPremier = 0;    // first entry shown
    long lSelection = -1; // selected file (index into the list), -1 none
    eEtat etat = kEnCours;
    std::string sReponse;
    ControleChemin fControle;
    std::string sMessage;
};

}  // namespace VSTGUI
