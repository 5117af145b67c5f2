#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "presets/DispositionsChunk.h"
#include "presets/ZoneChunk.h"
#include "presets/stBilanConversion.h"

// Stored blocks made by our own code, for the presets tests, the presets
// tool and the fuzz targets' seeds. Every value comes from the field
// descriptors; no fixture byte is written by hand.

// The live block as allocated: all bytes zero, then the global options'
// construction values.
void ConstruitChunk(ZoneChunk_3_0& z);

// Stand-in for the plug-in core's reset: version 3.0, format mark 3.0,
// grouping selections 1.0 and 0, selector 0, both programs filled from a
// fixed default program, information texts "default" and information ints 0.
// The global options and the reserved tail are left as they are.
void ReinitChunk(ZoneChunk_3_0& z);

// What the chunk restore does around the converter: reset the live block,
// then the native try and the byte-reversed retry. Answers the score.
int ChargeChunkHote(ZoneChunk_3_0& z, const void* pDonnees, std::size_t iTaille, stBilanConversion* pBilan = nullptr);

enum class eRemplissage {
    Reinit,  // what a reset gives
    Varie,   // every taken float a distinct in-range value, texts of 1, 31 and width - 1 characters
};

// A block of the layout, little-endian or (bInverse) with every 32-bit
// number byte-reversed, its texts unchanged. In a varied block the fields
// that conversion does not take keep their reset values and the global
// options their construction values; format-1 layouts get a supplementary
// matrix whose column 8 holds 2.0 and distinct sequencer trigger rows.
std::vector<unsigned char> GenereChunk(eDispositionChunk iDisposition, bool bInverse, eRemplissage iRemplissage);

// Reverses every 32-bit number of a block of the layout in place; texts stay.
void InverseNombres(std::vector<unsigned char>& bloc, eDispositionChunk iDisposition);

// Writes or reads one number at a byte offset of a block in the block's order.
void EcritFloatBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, float f, bool bInverse);
void EcritIntBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, int i, bool bInverse);
float LitFloatBloc(const std::vector<unsigned char>& bloc, std::size_t iOffset, bool bInverse);
// Writes a text into a field of the given width, the rest zero.
void EcritTexteBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, int iLargeur, const char* sTexte);

// The block's bytes as a copy of its record.
template <typename T>
T CopieRecord(const std::vector<unsigned char>& bloc) {
    T r;
    static_assert(sizeof(T) <= sizeof(ZoneChunk_3_0));
    std::copy(bloc.begin(), bloc.begin() + static_cast<std::ptrdiff_t>(sizeof(T)), reinterpret_cast<unsigned char*>(&r));
    return r;
}
