#include "plugin/CApplicationMoteur.h"

#include "engine/CAlgoViv3.h"

void CApplicationMoteur::Applique(int iIndex, ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                                  const CConversionsParametres& conversions, const stContexteApplication& contexte) {
    AppliqueVers(iIndex, programme, moteur, conversions, contexte);
}

template void CApplicationMoteur::AppliqueVers<CAlgoViv3>(int, ParamProgramme_3_0&, CAlgoViv3&,
                                                           const CConversionsParametres&,
                                                           const stContexteApplication&);
