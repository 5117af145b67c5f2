#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Scoped guard of the audio entries: sets flush-to-zero and
// denormals-are-zero for the duration of a host call and restores the
// caller's mode on exit, so tiny values never slow the rendering down and the
// host's own floating-point mode is left as it was. Without SSE (i386 code
// using the x87 unit) there is no such mode and the guard does nothing.
class CGardeDenormaux {
public:
    CGardeDenormaux() {
#if defined(__SSE__)
        uiModeAppelant = _mm_getcsr();
        _mm_setcsr(uiModeAppelant | kFlushToZero | kDenormauxNuls);
#endif
    }
    ~CGardeDenormaux() {
#if defined(__SSE__)
        _mm_setcsr(uiModeAppelant);
#endif
    }
    CGardeDenormaux(const CGardeDenormaux&) = delete;
    CGardeDenormaux& operator=(const CGardeDenormaux&) = delete;

    static constexpr unsigned kFlushToZero = 0x8000;    // MXCSR bit 15
    static constexpr unsigned kDenormauxNuls = 0x0040;  // MXCSR bit 6

private:
#if defined(__SSE__)
    unsigned uiModeAppelant = 0;
#endif
};
