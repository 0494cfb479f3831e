// Colours as four float lanes (blue, green, red, unused) for the block fills:
// one vector operation does what the scalar code does channel by channel, with
// the same single-precision results in every lane, and packs to a pixel value
// without a branch per channel.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

#if defined(__SSE2__)
#include <emmintrin.h>

using ColorLanes = __m128;

inline ColorLanes colorLanes(const ColorRGB& c) { return _mm_set_ps(0.0f, c.r, c.g, c.b); }
inline ColorLanes addLanes(ColorLanes a, ColorLanes b) { return _mm_add_ps(a, b); }
// a * b + c, rounded after the product and after the sum.
inline ColorLanes multiplyAddLanes(ColorLanes a, ColorLanes b, ColorLanes c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }

// A texel's bytes R, G, B (memory order) times scale, in the lanes' order.
inline ColorLanes texelLanes(uint32_t texel, float scale) {
    const __m128i zero = _mm_setzero_si128();
    __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero);
    bytes = _mm_unpacklo_epi16(bytes, zero);                    // R, G, B, A
    bytes = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2));  // B, G, R, A
    return _mm_mul_ps(_mm_cvtepi32_ps(bytes), _mm_set1_ps(scale));
}

// toPixelValue of the lanes: clamping to 0..1 first gives the same bytes as
// its tests (NaN and values <= 0 give 0, values >= 1 give 255).
inline uint32_t pixelValueOf(ColorLanes c) {
    constexpr float CHANNEL_SCALE = 255.0f;
    constexpr float ROUNDING_MAGIC = 12582912.0f;  // 1.5 * 2^23, see toChannelByte
    // max takes its second operand for NaN.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128 shifted = _mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(CHANNEL_SCALE)), _mm_set1_ps(ROUNDING_MAGIC));
    __m128i bytes = _mm_and_si128(_mm_castps_si128(shifted), _mm_set1_epi32(0xFF));
    bytes = _mm_packs_epi32(bytes, bytes);
    bytes = _mm_packus_epi16(bytes, bytes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0xFFFFFFu;
}

#else
#include "tracer/picture.h"

struct ColorLanes {
    ColorRGB c;
};

inline ColorLanes colorLanes(const ColorRGB& c) { return {c}; }
inline ColorLanes addLanes(ColorLanes a, ColorLanes b) { return {{a.c.r + b.c.r, a.c.g + b.c.g, a.c.b + b.c.b}}; }
inline ColorLanes multiplyAddLanes(ColorLanes a, ColorLanes b, ColorLanes c) {
    return {{a.c.r * b.c.r + c.c.r, a.c.g * b.c.g + c.c.g, a.c.b * b.c.b + c.c.b}};
}
inline ColorLanes texelLanes(uint32_t texel, float scale) {
    return {{static_cast<float>(texel & 0xFFu) * scale, static_cast<float>((texel >> 8) & 0xFFu) * scale,
             static_cast<float>((texel >> 16) & 0xFFu) * scale}};
}
inline uint32_t pixelValueOf(ColorLanes c) { return toPixelValue(c.c); }
#endif
