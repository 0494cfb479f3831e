#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "tracer/renderpool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int FILTER_BITS = 8;  // filter weights are 0 .. FILTER_ONE
constexpr uint32_t FILTER_ONE = 1u << FILTER_BITS;
constexpr uint32_t FILTER_HALF = FILTER_ONE / 2;  // rounds the weighted sums
constexpr uint32_t RED_BLUE = 0x00FF00FFu;        // two channels, eight bits apart from each other
constexpr uint32_t GREEN = 0x0000FF00u;
constexpr uint32_t RED_BLUE_HALF = 0x00800080u;    // FILTER_HALF in both of those channels
constexpr uint32_t GREEN_HALF = FILTER_HALF << 8;  // FILTER_HALF in the green channel
constexpr size_t BYTES_PER_PIXEL = 4;
#if defined(__SSE2__)
constexpr int VECTOR_PIXELS = 4;  // pixels in one 128-bit register
#endif
// Bands of display rows per thread, and the fewest rows of a band.
constexpr int BANDS_PER_THREAD = 4;
constexpr int MIN_BAND_ROWS = 8;

// a and b mixed with weight w (0 .. FILTER_ONE) on b, red and blue side by
// side in one multiplication.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = FILTER_ONE - w;
    const uint32_t rb = (((a & RED_BLUE) * v + (b & RED_BLUE) * w + RED_BLUE_HALF) >> FILTER_BITS) & RED_BLUE;
    const uint32_t g = (((a & GREEN) * v + (b & GREEN) * w + GREEN_HALF) >> FILTER_BITS) & GREEN;
    return rb | g;
}

#if defined(__SSE2__)
// Four pixels of a mixed with four of b, each byte with its own 16-bit weight
// on b (wLow for the first two pixels, wHigh for the last two): the same
// sums as mix.
inline __m128i mixVector(__m128i a, __m128i b, __m128i wLow, __m128i wHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(static_cast<short>(FILTER_ONE));
    const __m128i half = _mm_set1_epi16(static_cast<short>(FILTER_HALF));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(one, wLow)),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wLow));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(one, wHigh)),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wHigh));
    return _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(low, half), FILTER_BITS),
                            _mm_srli_epi16(_mm_add_epi16(high, half), FILTER_BITS));
}
#endif

// Two rows of pixels mixed with one weight w on b.
void mixRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int pixels, uint32_t w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    for (; x + VECTOR_PIXELS <= pixels; x += VECTOR_PIXELS) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mixVector(va, vb, weight, weight));
    }
#endif
    for (; x < pixels; ++x) out[x] = mix(a[x], b[x], w);
}

uint32_t* displayRow(uint32_t* display, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(display) + static_cast<size_t>(y) * pitch);
}

const uint32_t* pictureRow(const uint32_t* picture, int pitch, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(picture) +
                                             static_cast<size_t>(y) * pitch);
}

}  // namespace

ScaleRect fitPicture(int pictureWidth, int pictureHeight, int displayWidth, int displayHeight) {
    ScaleRect r;
    if (pictureWidth <= 0 || pictureHeight <= 0 || displayWidth <= 0 || displayHeight <= 0) return r;
    // Full width unless that makes the picture too tall.
    const long long w = displayWidth, h = displayHeight;
    if (w * pictureHeight <= h * pictureWidth) {
        r.width = displayWidth;
        r.height = static_cast<int>(w * pictureHeight / pictureWidth);
    } else {
        r.height = displayHeight;
        r.width = static_cast<int>(h * pictureWidth / pictureHeight);
    }
    r.x = (displayWidth - r.width) / 2;
    r.y = (displayHeight - r.height) / 2;
    return r;
}

std::vector<PictureScaler::Tap> PictureScaler::taps(int from, int to) {
    // Output pixel i samples the picture at its centre, (i + 0.5) * from / to - 0.5,
    // rounded to 1 / FILTER_ONE steps, held inside the picture.
    std::vector<Tap> result(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const long long numerator = (2LL * i + 1) * from - to;
        long long position = numerator > 0 ? ((numerator << FILTER_BITS) + to) / (2LL * to) : 0;
        const long long last = static_cast<long long>(from - 1) << FILTER_BITS;
        position = std::min(position, last);
        Tap& t = result[static_cast<size_t>(i)];
        t.first = static_cast<int>(position >> FILTER_BITS);
        t.weight = static_cast<uint32_t>(position & (FILTER_ONE - 1));
        t.second = std::min(t.first + 1, from - 1);
    }
    return result;
}

void PictureScaler::configure(int pictureWidth_, int pictureHeight_, int displayWidth_, int displayHeight_) {
    pictureWidth = pictureWidth_;
    pictureHeight = pictureHeight_;
    displayWidth = displayWidth_;
    displayHeight = displayHeight_;
    rect = fitPicture(pictureWidth, pictureHeight, displayWidth, displayHeight);
    factor = 0;
    if (rect.width > 0 && rect.width % pictureWidth == 0 && rect.height % pictureHeight == 0 &&
        rect.width / pictureWidth == rect.height / pictureHeight)
        factor = rect.width / pictureWidth;
    // Across: each column's right neighbour is the next pixel, so the
    // rightmost columns lean on the last two pixels with the last one whole.
    const std::vector<Tap> columns = taps(pictureWidth, rect.width);
    columnLeft.assign(columns.size(), 0);
    columnWeights.assign(columns.size() * BYTES_PER_PIXEL, 0);
    for (size_t x = 0; x < columns.size(); ++x) {
        int left = columns[x].first;
        uint32_t weight = columns[x].weight;
        if (left + 1 >= pictureWidth && pictureWidth > 1) {
            left = pictureWidth - 2;
            weight = FILTER_ONE;
        }
        columnLeft[x] = left;
        for (size_t k = 0; k < BYTES_PER_PIXEL; ++k)
            columnWeights[x * BYTES_PER_PIXEL + k] = static_cast<uint16_t>(weight);
    }
    rows = taps(pictureHeight, rect.height);
    widened.clear();
}

void PictureScaler::scale(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch,
                          RenderPool* pool) {
    if (rect.width <= 0) return;
    const int threads = pool != nullptr ? pool->threads() : 1;
    if (widened.size() < static_cast<size_t>(threads)) {
        widened.resize(static_cast<size_t>(threads));
        for (WidenedRows& w : widened)
            for (std::vector<uint32_t>& row : w.rows) row.resize(static_cast<size_t>(rect.width));
    }
    const int wanted = threads * BANDS_PER_THREAD;
    const int bandRows = std::max(MIN_BAND_ROWS, (displayHeight + wanted - 1) / wanted);
    const int bands = (displayHeight + bandRows - 1) / bandRows;
    const auto band = [&](int i, int lane) {
        const int top = i * bandRows;
        scaleRows(picture, picturePitch, display, displayPitch, top, std::min(displayHeight, top + bandRows),
                  widened[static_cast<size_t>(lane)]);
    };
    if (pool != nullptr) {
        RayCounters none;
        pool->run(
            bands, [&band](int i, TraceContext& context) { band(i, context.lane); }, none);
    } else {
        for (int i = 0; i < bands; ++i) band(i, 0);
    }
}

void PictureScaler::scaleRows(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch, int top,
                              int bottom, WidenedRows& buffers) const {
    const size_t fullRow = static_cast<size_t>(displayWidth) * BYTES_PER_PIXEL;
    const size_t bytes = static_cast<size_t>(rect.width) * BYTES_PER_PIXEL;
    const int right = rect.x + rect.width;
    buffers.y[0] = buffers.y[1] = -1;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = displayRow(display, displayPitch, y);
        const int r = y - rect.y;  // row of rect
        if (r < 0 || r >= rect.height) {
            std::memset(row, 0, fullRow);
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(rect.x) * BYTES_PER_PIXEL);
        std::memset(row + right, 0, static_cast<size_t>(displayWidth - right) * BYTES_PER_PIXEL);
        uint32_t* out = row + rect.x;
        if (factor > 0) {
            // Each picture row is widened once, then copied to the rows below it.
            if (r % factor != 0 && y > top) {
                std::memcpy(out, displayRow(display, displayPitch, y - 1) + rect.x, bytes);
                continue;
            }
            const uint32_t* in = pictureRow(picture, picturePitch, r / factor);
            for (int x = 0; x < pictureWidth; ++x)
                for (int k = 0; k < factor; ++k) out[x * factor + k] = in[x];
            continue;
        }
        // Across first, each picture row once; then down, two widened rows per output row.
        const Tap& t = rows[static_cast<size_t>(r)];
        const uint32_t* upper = widenedRow(picture, picturePitch, t.first, buffers);
        if (t.weight == 0) {
            std::memcpy(out, upper, bytes);
            continue;
        }
        const uint32_t* lower = widenedRow(picture, picturePitch, t.second, buffers);
        mixRows(upper, lower, out, rect.width, t.weight);
    }
}

const uint32_t* PictureScaler::widenedRow(const uint32_t* picture, int picturePitch, int y,
                                          WidenedRows& buffers) const {
    for (int i = 0; i < 2; ++i)
        if (buffers.y[i] == y) return buffers.rows[i].data();
    // Rows are asked for from the top down: the buffer with the higher row stays.
    const int b = buffers.y[0] <= buffers.y[1] ? 0 : 1;
    const uint32_t* in = pictureRow(picture, picturePitch, y);
    uint32_t* out = buffers.rows[b].data();
    const int* left = columnLeft.data();
    const uint16_t* weights = columnWeights.data();
    const int next = pictureWidth > 1 ? 1 : 0;
    int x = 0;
#if defined(__SSE2__)
    // Four columns at a time: their neighbours gathered (or loaded at once
    // where they follow each other, as when enlarging a little), then mixed
    // side by side.
    for (; next == 1 && x + VECTOR_PIXELS <= rect.width; x += VECTOR_PIXELS) {
        const int* l = left + x;
        __m128i a, b;
        if (l[3] == l[0] + VECTOR_PIXELS - 1) {
            a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + l[0]));
            b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + l[0] + 1));
        } else {
            a = _mm_set_epi32(static_cast<int>(in[l[3]]), static_cast<int>(in[l[2]]), static_cast<int>(in[l[1]]),
                              static_cast<int>(in[l[0]]));
            b = _mm_set_epi32(static_cast<int>(in[l[3] + 1]), static_cast<int>(in[l[2] + 1]),
                              static_cast<int>(in[l[1] + 1]), static_cast<int>(in[l[0] + 1]));
        }
        const __m128i* w = reinterpret_cast<const __m128i*>(weights + x * BYTES_PER_PIXEL);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         mixVector(a, b, _mm_loadu_si128(w), _mm_loadu_si128(w + 1)));
    }
#endif
    for (; x < rect.width; ++x) out[x] = mix(in[left[x]], in[left[x] + next], weights[x * BYTES_PER_PIXEL]);
    buffers.y[b] = y;
    return out;
}
