// The adaptive block renderer. Traces eye rays through the grid points
// between pixels, caches them per frame, and fills each block by
// interpolation when its four corners agree, otherwise splits it down to
// single pixels. It owns the view of the screen, the sample cache and the
// threads' contexts, and draws a scene as its frame set-up left it into a
// picture it is given; it knows no window and changes nothing in the scene.
#pragma once

#include <functional>

#include "core/vecmath.h"
#include "geometry/cameraview.h"
#include "tracer/picture.h"
#include "tracer/pixelsample.h"
#include "tracer/rendersettings.h"
#include "tracer/samplecache.h"
#include "tracer/tracecontext.h"

class ORV_scene;
class RenderPool;

// What the renderer did in a frame, summed over its threads.
struct FrameCounts {
    RayCounters rays;    // rays traced
    FillCounters fills;  // blocks and leaves drawn
};

class ORV_blockRenderer {
public:
    // Traces with the threads of threadPool (not owned), or on the calling
    // thread alone when it is null.
    explicit ORV_blockRenderer(RenderPool* threadPool = nullptr) : pool(threadPool) {}
    // The threads of the frames from now on (null: the calling thread alone).
    void setPool(RenderPool* threadPool) { pool = threadPool; }
    // The threads of the frames (null: the calling thread alone).
    RenderPool* threadPool() const { return pool; }

    // The screen: width x height pixels, vertical view span viewScale and
    // horizontal span horizontalSpan at unit depth. Sizes the view's tables
    // and the sample cache; forgets every sample.
    void configure(int width, int height, float viewScale, float horizontalSpan = 1.0f);

    // Draws the scene, as its frame set-up left it, into picture (of the
    // configured size; every pixel is written): the block walk over the whole
    // screen in settings.blockSize blocks, or with settings.supersample the
    // offline picture (every pixel traced with supersample x supersample eye
    // rays on a regular grid inside it, their colours clamped to 0..1 and
    // averaged). The rows are shared out among the pool's threads; the
    // picture is the same for any number of threads. Counts go to lastFrame().
    void render(const ORV_scene& scene, const Picture& picture, const RenderSettings& settings);

    // Before the samples of a frame (render starts with it): the picture and
    // settings the frame is drawn with, the grid reaching the next multiple
    // of the block size on the right and at the bottom (the partial blocks
    // there are traced like any other and drawn as far as the picture goes),
    // and no sample counting from before.
    void beginFrame(const Picture& picture, const RenderSettings& settings);
    // Sample of grid point (x, y) for this frame, traced at most once per frame
    // (also when several threads ask for it at once) with the calling
    // thread's context; eyeRay's origin is the eye.
    PixelSample sampleGridPoint(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int x, int y);
    // Fills or splits the square block with corners (x0, y0)-(x1, y1) and
    // corner samples a (top left), b (top right), c (bottom right), d (bottom
    // left) into this frame's picture.
    void renderBlock(const ORV_scene& scene, TraceContext& context, int x0, int y0, Ray& eyeRay, int x1, int y1,
                     const PixelSample& a, const PixelSample& b, const PixelSample& c, const PixelSample& d);

    // The view of the screen: eye-ray directions and the projection onto the
    // grid. The frame set-up places the camera on it.
    CameraView& view() { return screen; }
    const CameraView& view() const { return screen; }
    // The grid points traced in the current frame.
    const SampleCache& sampleCache() const { return samples; }
    // The rays and fills of the last render.
    const FrameCounts& lastFrame() const { return counts; }
    // Threads that trace, the caller included.
    int threads() const;
    // The context of the calling thread outside the walk (flares, single
    // grid points): the pool's caller context, or the renderer's own.
    TraceContext& callerContext();

private:
    // One row of blocks, top edge at grid row y.
    void renderBlockRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y);
    // One row of pixels of the offline picture.
    void renderSupersampledRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y);
    // The block walk and the offline picture of render.
    void renderBlocks(const ORV_scene& scene, const Ray& eyeRay);
    void renderSupersampled(const ORV_scene& scene, const Ray& eyeRay);
    // Calls job(i, context) for i in 0 .. count - 1 on the pool's threads, or
    // in order on the calling thread without a pool; the rays and fills of
    // the walk go to counts.
    void runWalk(int count, const std::function<void(int, TraceContext&)>& job);

    RenderPool* pool;            // threads that trace the frames; null: the calling thread alone
    CameraView screen;           // eye-ray directions and the projection onto the screen
    SampleCache samples;         // grid points traced in the current frame
    Picture picture;             // where the current frame is drawn
    RenderSettings settings;     // how it is drawn
    FrameCounts counts;          // of the last render
    int gridBlockSize = 0;       // the block size the sample cache's grid was made for
    TraceContext serialContext;  // the calling thread's without a pool
};
