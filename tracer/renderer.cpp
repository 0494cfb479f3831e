// ORV_scene, renderer part: the adaptive block renderer. Traces eye rays
// through the grid points between pixels, caches them per frame, and fills
// each block by interpolation when its four corners agree, otherwise splits it
// down to single pixels.
#include <algorithm>

#include "display/viewport.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"
#include "tracer/shading.h"

// Largest squared distance between the light (or highlight) vectors of two
// neighbouring corners that still allows interpolation.
constexpr float INTERPOLATION_LIMIT = 0.0075f;

static inline float distanceSquared(const ColorRGB& a, const ColorRGB& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// True when the two corner samples light their edge alike.
static inline bool similarEdge(const PixelSample& a, const PixelSample& b) {
    return distanceSquared(a.light, b.light) <= INTERPOLATION_LIMIT &&
           distanceSquared(a.highlight, b.highlight) <= INTERPOLATION_LIMIT;
}

// True when the block may be filled from its corners.
static inline bool canInterpolate(const PixelSample& a, const PixelSample& b, const PixelSample& c,
                                  const PixelSample& d) {
    // One surface: same primitive and material at all four corners.
    if (a.primitive != b.primitive || a.primitive != c.primitive || a.primitive != d.primitive) return false;
    if (a.material != b.material || a.material != c.material || a.material != d.material) return false;
    // Smooth lighting along all four edges.
    if (!similarEdge(a, b) || !similarEdge(b, c) || !similarEdge(c, d) || !similarEdge(d, a)) return false;
    // No texture seam.
    return !(a.seam || b.seam || c.seam || d.seam);
}

PixelSample ORV_scene::sampleGridPoint(TraceContext& context, Ray& eyeRay, int x, int y) const {
    return viewport->samples.sample(x, y, context.lane, [&] {
        eyeRay.direction = transform(viewMatrix, viewport->view.rayDirectionAt(x, y));
        return tracePrimary(*this, context, x, y, eyeRay);
    });
}

void ORV_scene::renderBlock(TraceContext& context, int x0, int y0, Ray& eyeRay, int x1, int y1,
                            const PixelSample& a, const PixelSample& b, const PixelSample& c,
                            const PixelSample& d) const {
    const int n = x1 - x0 + 1;  // grid points per side

    // One pixel wide: the pixel takes the colour of the top-right corner.
    if (n <= 2) {
        if (showSamples) {
            viewport->putPixel(x0, y0, ColorRGB{1.0f, 0.0f, 0.0f});
        } else {
            const ColorRGB colour = {b.surfaceColor.r * b.light.r + b.highlight.r,
                                     b.surfaceColor.g * b.light.g + b.highlight.g,
                                     b.surfaceColor.b * b.light.b + b.highlight.b};
            viewport->putPixel(x0, y0, colour);
        }
        return;
    }

    // The reference picture splits every block down to one-pixel leaves.
    if (!referenceMode && canInterpolate(a, b, c, d)) {
        viewport->drawSampleBlock(x0, y0, n, &a, &b, &c, &d);
        return;
    }

    // Split: sample the four edge midpoints and the centre, then the quarters.
    const int h = n / 2;
    const int xm = x0 + h, ym = y0 + h;
    const PixelSample top = sampleGridPoint(context, eyeRay, xm, y0);
    const PixelSample right = sampleGridPoint(context, eyeRay, x1, ym);
    const PixelSample bottom = sampleGridPoint(context, eyeRay, xm, y1);
    const PixelSample left = sampleGridPoint(context, eyeRay, x0, ym);
    const PixelSample centre = sampleGridPoint(context, eyeRay, xm, ym);
    renderBlock(context, x0, y0, eyeRay, xm, ym, a, top, centre, left);
    renderBlock(context, xm, y0, eyeRay, x1, ym, top, b, right, centre);
    renderBlock(context, xm, ym, eyeRay, x1, y1, centre, right, c, bottom);
    renderBlock(context, x0, ym, eyeRay, xm, y1, left, centre, bottom, d);
}

void ORV_scene::renderBlockRow(TraceContext& context, Ray& eyeRay, int y) const {
    const int y1 = y + blockSize;
    for (int x = 0; x < viewport->width; x += blockSize) {
        const int x1 = x + blockSize;
        const PixelSample a = sampleGridPoint(context, eyeRay, x, y);
        const PixelSample b = sampleGridPoint(context, eyeRay, x1, y);
        const PixelSample c = sampleGridPoint(context, eyeRay, x1, y1);
        const PixelSample d = sampleGridPoint(context, eyeRay, x, y1);
        renderBlock(context, x, y, eyeRay, x1, y1, a, b, c, d);
    }
}

void ORV_scene::renderScreen(Ray& eyeRay) {
    // Rows outer, columns inner; width and height are multiples of blockSize.
    // A chunk of rows of blocks is traced top to bottom by one thread, which
    // keeps the grid rows inside it to itself (tracer/samplecache.h).
    SampleCache& cache = viewport->samples;
    if (cache.blockSize() != blockSize) cache.startFrame(blockSize);
    const int rows = (viewport->height + blockSize - 1) / blockSize;
    const int chunkBands = cache.chunkRows() / blockSize;
    const int chunks = (rows + chunkBands - 1) / chunkBands;
    // The shadow casters of this frame, gathered once for every shadow ray.
    shadowCasters.clear();
    for (int i = 0; i < planes.count; ++i)
        if (planes[i]->castsShadows) shadowCasters.push_back(planes[i]);
    for (int i = 0; i < spheres.count; ++i)
        if (spheres[i]->castsShadows) shadowCasters.push_back(spheres[i]);
    for (int i = 0; i < generalObjects.count; ++i)
        if (generalObjects[i]->castsShadows) shadowCasters.push_back(generalObjects[i]);
    prepareCasterCones(*this);
    prepareObjectBalls(*this);
    sortSpheresIntoRows();
    blockWalkRunning = true;
    const Ray eye = eyeRay;
    const auto chunk = [this, &eye, rows, chunkBands](int c, TraceContext& context) {
        Ray ray = eye;
        const int last = std::min(rows, (c + 1) * chunkBands);
        for (int row = c * chunkBands; row < last; ++row) renderBlockRow(context, ray, row * blockSize);
    };
    if (pool == nullptr) {
        // The calling thread alone, with a context of its own for this frame.
        TraceContext context;
        for (int c = 0; c < chunks; ++c) chunk(c, context);
        rayCounters.add(context.rays);
    } else {
        pool->run(chunks, chunk, rayCounters);
    }
    blockWalkRunning = false;
}
