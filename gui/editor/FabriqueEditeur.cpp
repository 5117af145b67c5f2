// The panel factory of the build with the GUI kit: the instrument's editor
// window.

#include <cstdio>
#include <mutex>
#include <string>

#include "gui/editor/Viv3Edit.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "plugin/FabriqueEditeur.h"

AEffEditor* CreationEditeurViv3(AudioEffect* pPlugin) {
    // Without its images folder the panel has nothing to draw: the plug-in
    // then declares no editor (it still plays), and says once per process
    // which folder it looked for.
    if (VSTGUI::CRessourcesModule::Dossier().empty()) {
        static std::once_flag signale;
        std::call_once(signale, [] {
            std::string sModule = VSTGUI::CRessourcesModule::CheminModule();
            if (sModule.size() > 3 && sModule.compare(sModule.size() - 3, 3, ".so") == 0)
                sModule.resize(sModule.size() - 3);
            std::fprintf(stderr, "VORA 3: no editor: its images folder %s.resources/ is missing\n", sModule.c_str());
        });
        return nullptr;
    }
    return new Viv3Edit(pPlugin);
}
