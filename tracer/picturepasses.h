// The passes drawn over a frame's picture around the tracing walk (the clear,
// lens flares, fades, text), run on the render pool. Each pass sets a pixel
// from that pixel and the pass alone, so the picture is cut into bands of
// rows that the threads draw apart, every band taking every pass in the order
// they were added: the pixels are the same for any number of threads.
#pragma once

#include <functional>
#include <vector>

#include "tracer/picture.h"

class RenderPool;

// Rows first .. first + count - 1 of picture as a picture of their own.
inline Picture pictureBand(const Picture& picture, int first, int count) {
    Picture band = picture;
    band.pixels = picture.row(first);
    band.height = count;
    return band;
}

class PicturePasses {
public:
    // Draws a pass into band, the rows top .. top + band.height - 1 of the
    // picture (band's row 0 is the picture's row top): what the pass draws
    // at picture row y it draws at band row y - top, clipped to the band.
    using Pass = std::function<void(const Picture& band, int top)>;

    // Runs the passes on threadPool's threads (not owned; null: the calling thread alone).
    explicit PicturePasses(RenderPool* threadPool = nullptr) : pool(threadPool) {}

    void add(Pass pass) { passes.push_back(std::move(pass)); }
    bool empty() const { return passes.empty(); }
    // Draws the passes added since the last run into picture, band after
    // band on the pool's threads, then forgets them.
    void run(const Picture& picture);

private:
    RenderPool* pool;
    std::vector<Pass> passes;
};
