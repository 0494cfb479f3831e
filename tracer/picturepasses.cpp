#include "tracer/picturepasses.h"

#include <algorithm>

#include "tracer/renderpool.h"

namespace {

// Bands per thread, so that a thread whose bands hold more work does not
// leave the others waiting long; and the fewest rows of a band.
constexpr int BANDS_PER_THREAD = 4;
constexpr int MIN_BAND_ROWS = 8;

}  // namespace

void PicturePasses::run(const Picture& picture) {
    if (passes.empty()) return;
    if (picture.pixels == nullptr || picture.height <= 0) {
        passes.clear();
        return;
    }
    const int threads = pool != nullptr ? pool->threads() : 1;
    const int wanted = threads * BANDS_PER_THREAD;
    const int rows = std::max(MIN_BAND_ROWS, (picture.height + wanted - 1) / wanted);
    const int bands = (picture.height + rows - 1) / rows;
    const auto band = [this, &picture, rows](int i) {
        const int top = i * rows;
        const Picture part = pictureBand(picture, top, std::min(rows, picture.height - top));
        for (const Pass& pass : passes) pass(part, top);
    };
    if (pool != nullptr) {
        RayCounters none;
        pool->run(
            bands, [&band](int i, TraceContext&) { band(i); }, none);
    } else {
        for (int i = 0; i < bands; ++i) band(i);
    }
    passes.clear();
}
