#pragma once

#include <type_traits>
#include <utility>

#include "dsp/modules/stEchangeAudio.h"
#include "dsp/modules/stEntree.h"

// The module protocol as a compile-time contract. Every signal-processing
// module is a plain class (no base, no virtual operation) that offers these
// operations by name; each module states `static_assert(EstModuleProtocole<C>)`
// below its class. Init and Traitement are only checked for presence because
// some modules take shared tables or signal buffers as further arguments.
namespace protocole_detail {

template <class, class = void>
struct aSortieUnique : std::false_type {};
template <class M>
struct aSortieUnique<M, std::void_t<decltype(std::declval<M&>().GetStructureEchangeSortie()),
                                    decltype(std::declval<M&>().LibereStructureEchangeSortie())>>
    : std::bool_constant<std::is_same_v<decltype(std::declval<M&>().GetStructureEchangeSortie()),
                                        stEchangeAudio*>> {};

template <class, class = void>
struct aSortiesNumerotees : std::false_type {};
template <class M>
struct aSortiesNumerotees<M, std::void_t<decltype(std::declval<M&>().GetStructureEchangeSortie(0)),
                                         decltype(std::declval<M&>().LibereStructureEchangeSortie(0))>>
    : std::bool_constant<std::is_same_v<decltype(std::declval<M&>().GetStructureEchangeSortie(0)),
                                        stEchangeAudio*>> {};

// A module that runs in place on buffers the engine hands it and publishes no
// exchange record states `static constexpr bool kSansSortieEchange = true;`.
template <class, class = void>
struct sansSortie : std::false_type {};
template <class M>
struct sansSortie<M, std::void_t<decltype(M::kSansSortieEchange)>>
    : std::bool_constant<M::kSansSortieEchange> {};

template <class, class = void>
struct aEntrees : std::false_type {};
template <class M>
struct aEntrees<M, std::void_t<decltype(std::declval<M&>().AmountConnectionEntree(0, 0, 0, 0.0f)),
                               decltype(std::declval<M&>().DeconnectionEntree(0, 0)),
                               decltype(M::Connection(std::declval<stEntree>(),
                                                      std::declval<stEntree*>(),
                                                      std::declval<int*>(), 0)),
                               decltype(M::InitAmount(0.0f, std::declval<stEntree*>(), 0)),
                               decltype(M::kNbSlotsPort)>>
    : std::bool_constant<std::is_same_v<decltype(std::declval<M&>().ConnectionEntree(
                                            0, std::declval<stEchangeAudio*>(), 0, 0, 0)),
                                        int>> {};

template <class, class = void>
struct aCycleDeVie : std::false_type {};
template <class M>
struct aCycleDeVie<M, std::void_t<decltype(&M::Init), decltype(&M::Traitement),
                                  decltype(std::declval<M&>().ChgtFreq(44100.0f)),
                                  decltype(std::declval<M&>().Fin())>> : std::true_type {};

}  // namespace protocole_detail

template <class M>
constexpr bool EstModuleProtocole =
    std::is_class_v<M> && !std::is_polymorphic_v<M> && protocole_detail::aCycleDeVie<M>::value &&
    protocole_detail::aEntrees<M>::value &&
    (protocole_detail::aSortieUnique<M>::value || protocole_detail::aSortiesNumerotees<M>::value ||
     protocole_detail::sansSortie<M>::value);
