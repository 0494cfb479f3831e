#include "tracer/renderer.h"

#include <algorithm>

#include "tracer/blockfill.h"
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

// value rounded up to a multiple of step.
static int roundUp(int value, int step) { return (value + step - 1) / step * step; }

static constexpr int DEFAULT_BLOCK_SIZE = 4;  // the show's blocks, until a frame says otherwise

void ORV_blockRenderer::configure(int width, int height, float viewScale, float horizontalSpan) {
    screen.configure(width, height, viewScale, horizontalSpan);
    gridBlockSize = 0;
    beginFrame(picture, settings);
}

void ORV_blockRenderer::beginFrame(const Picture& target, const RenderSettings& how) {
    picture = target;
    settings = how;
    const int size = std::clamp(how.blockSize > 0 ? how.blockSize : DEFAULT_BLOCK_SIZE, 1, GRID_OVERHANG);
    if (size != gridBlockSize) {
        samples.configure(roundUp(screen.width, size), roundUp(screen.height, size));
        gridBlockSize = size;
    }
    samples.startFrame(size);
}

int ORV_blockRenderer::threads() const { return pool != nullptr ? pool->threads() : 1; }

TraceContext& ORV_blockRenderer::callerContext() { return pool != nullptr ? pool->callerContext() : serialContext; }

PixelSample ORV_blockRenderer::sampleGridPoint(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int x,
                                               int y) {
    return samples.sample(x, y, context.lane, [&] {
        eyeRay.direction = transform(scene.viewMatrix, screen.rayDirectionAt(x, y));
        return tracePrimary(scene, context, x, y, eyeRay);
    });
}

void ORV_blockRenderer::renderBlock(const ORV_scene& scene, TraceContext& context, int x0, int y0, Ray& eyeRay, int x1,
                                    int y1, const PixelSample& a, const PixelSample& b, const PixelSample& c,
                                    const PixelSample& d) {
    // A part of a partial block that lies wholly beyond the picture's edge
    // has nothing to draw.
    if (x0 >= picture.width || y0 >= picture.height) return;
    const int n = x1 - x0 + 1;  // grid points per side

    // One pixel wide: the pixel takes the colour of the top-right corner.
    if (n <= 2) {
        context.fills.leafPixels++;
        if (settings.showSamples) {
            putPixel(picture, x0, y0, ColorRGB{1.0f, 0.0f, 0.0f});
        } else {
            putPixel(picture, x0, y0, sampleColor(b));
        }
        return;
    }

    // The reference picture splits every block down to one-pixel leaves.
    if (!settings.referenceMode && canInterpolate(a, b, c, d)) {
        context.fills.interpolatedBlocks++;
        context.fills.blockPixels +=
            static_cast<long>(std::min(n - 1, picture.width - x0)) * std::min(n - 1, picture.height - y0);
        if (n == settings.blockSize + 1) context.fills.fullBlocks++;
        drawSampleBlock(picture, x0, y0, n, a, b, c, d, settings.showSamples);
        return;
    }

    // Split: sample the four edge midpoints and the centre, then the quarters.
    const int h = n / 2;
    const int xm = x0 + h, ym = y0 + h;
    const PixelSample top = sampleGridPoint(scene, context, eyeRay, xm, y0);
    const PixelSample right = sampleGridPoint(scene, context, eyeRay, x1, ym);
    const PixelSample bottom = sampleGridPoint(scene, context, eyeRay, xm, y1);
    const PixelSample left = sampleGridPoint(scene, context, eyeRay, x0, ym);
    const PixelSample centre = sampleGridPoint(scene, context, eyeRay, xm, ym);
    renderBlock(scene, context, x0, y0, eyeRay, xm, ym, a, top, centre, left);
    renderBlock(scene, context, xm, y0, eyeRay, x1, ym, top, b, right, centre);
    renderBlock(scene, context, xm, ym, eyeRay, x1, y1, centre, right, c, bottom);
    renderBlock(scene, context, x0, ym, eyeRay, xm, y1, left, centre, bottom, d);
}

void ORV_blockRenderer::renderBlockRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y) {
    const int blockSize = settings.blockSize;
    const int y1 = y + blockSize;
    for (int x = 0; x < screen.width; x += blockSize) {
        const int x1 = x + blockSize;
        const PixelSample a = sampleGridPoint(scene, context, eyeRay, x, y);
        const PixelSample b = sampleGridPoint(scene, context, eyeRay, x1, y);
        const PixelSample c = sampleGridPoint(scene, context, eyeRay, x1, y1);
        const PixelSample d = sampleGridPoint(scene, context, eyeRay, x, y1);
        renderBlock(scene, context, x, y, eyeRay, x1, y1, a, b, c, d);
    }
}

void ORV_blockRenderer::render(const ORV_scene& scene, const Picture& target, const RenderSettings& how) {
    beginFrame(target, how);
    Ray eyeRay;
    scene.camera.getEyePosition(eyeRay.origin);
    eyeRay.direction = {0.0f, 0.0f, 1.0f};
    if (settings.supersample > 0)
        renderSupersampled(scene, eyeRay);
    else
        renderBlocks(scene, eyeRay);
}

void ORV_blockRenderer::renderBlocks(const ORV_scene& scene, const Ray& eyeRay) {
    // Rows outer, columns inner; the last row and column of blocks may reach
    // beyond the picture. A chunk of rows of blocks is traced top to bottom by
    // one thread, which keeps the grid rows inside it to itself
    // (tracer/samplecache.h).
    const int blockSize = settings.blockSize;
    samples.setTargetChunks(SampleCache::chunksFor(threads()));
    const int rows = (screen.height + blockSize - 1) / blockSize;
    const int chunkBands = samples.chunkRows() / blockSize;
    const int chunks = (rows + chunkBands - 1) / chunkBands;
    const auto chunk = [this, &scene, &eyeRay, rows, chunkBands, blockSize](int c, TraceContext& context) {
        Ray ray = eyeRay;
        const int last = std::min(rows, (c + 1) * chunkBands);
        for (int row = c * chunkBands; row < last; ++row) renderBlockRow(scene, context, ray, row * blockSize);
    };
    runWalk(chunks, chunk);
}

void ORV_blockRenderer::runWalk(int count, const std::function<void(int, TraceContext&)>& job) {
    counts = FrameCounts();
    if (pool != nullptr) {
        pool->run(count, job, counts.rays, &counts.fills);
        return;
    }
    TraceContext& context = serialContext;
    context.resetCounters();
    for (int i = 0; i < count; ++i) job(i, context);
    counts.rays.add(context.counted());
    counts.fills.add(context.fills);
}

// One eye ray's colour as a pixel shows it: each channel clamped to 0..1.
static inline ColorRGB clampedColour(const PixelSample& s) {
    const auto unit = [](float k) { return k >= 1.0f ? 1.0f : (k > 0.0f ? k : 0.0f); };
    const ColorRGB c = sampleColor(s);
    return {unit(c.r), unit(c.g), unit(c.b)};
}

void ORV_blockRenderer::renderSupersampledRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y) {
    const int n = settings.supersample;
    const double step = 1.0 / n;
    const float weight = 1.0f / static_cast<float>(n * n);
    for (int x = 0; x < picture.width; ++x) {
        // The rays of one pixel, row by row, summed in that order.
        ColorRGB sum = {0.0f, 0.0f, 0.0f};
        for (int j = 0; j < n; ++j) {
            const double v = y + (j + 0.5) * step;
            for (int i = 0; i < n; ++i) {
                const double u = x + (i + 0.5) * step;
                eyeRay.direction = transform(scene.viewMatrix, screen.rayDirectionThrough(u, v));
                // Every ray of the pixel lies in the grid cell whose top-left
                // corner is (x, y): the screen rectangles that cull eye rays
                // by grid point hold for it.
                const ColorRGB c = clampedColour(tracePrimary(scene, context, x, y, eyeRay));
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
        }
        putPixel(picture, x, y, {sum.r * weight, sum.g * weight, sum.b * weight});
    }
    context.fills.leafPixels += picture.width;
}

void ORV_blockRenderer::renderSupersampled(const ORV_scene& scene, const Ray& eyeRay) {
    const auto row = [this, &scene, &eyeRay](int y, TraceContext& context) {
        Ray ray = eyeRay;
        renderSupersampledRow(scene, context, ray, y);
    };
    runWalk(picture.height, row);
}
