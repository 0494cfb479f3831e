// The adaptive block renderer. Traces eye rays through the grid points
// between pixels, caches them per frame, and fills each block by
// interpolation when its four corners agree, otherwise splits it down to
// single pixels. It owns the view of the screen, the sample cache and the
// threads' contexts, and draws into a picture it is given; it knows no
// window.
#pragma once

#include <functional>

#include "core/vecmath.h"
#include "geometry/cameraview.h"
#include "tracer/picture.h"
#include "tracer/samplecache.h"
#include "tracer/tracecontext.h"

class ORV_scene;
class RenderPool;

class ORV_blockRenderer {
public:
    // The screen: width x height pixels, vertical view span viewScale and
    // horizontal span horizontalSpan at unit depth. Sizes the view's tables
    // and the sample cache; forgets every sample.
    void configure(int width, int height, float viewScale, float horizontalSpan = 1.0f);
    // Before the samples of a frame drawn with blocks of blockSize pixels:
    // the grid reaches the next multiple of blockSize on the right and at the
    // bottom (the partial blocks there are traced like any other and drawn
    // as far as the picture goes), and no sample counts from before.
    void startFrame(int blockSize);
    // The picture the next frames are drawn into, of the configured size (a
    // locked window surface, a buffer); the block walk writes every pixel.
    void setPicture(const Picture& target) { picture = target; }

    // Walks the whole screen in the scene's blockSize blocks from
    // eyeRay.origin after the scene's frame set-up; the rows of blocks are
    // shared out among the threads of `pool`. The scene's rays and the
    // renderer's fills of the frame are counted. With supersample set, draws
    // the offline picture instead (renderSupersampled).
    void renderScreen(ORV_scene& scene, const Ray& eyeRay);
    // The offline picture: every pixel traced with supersample x supersample
    // eye rays on a regular grid inside it, their colours (each clamped to
    // 0..1) averaged. The rows are shared out among the threads of `pool`;
    // each pixel depends on its own rays alone, so the picture is the same
    // for any number of threads.
    void renderSupersampled(ORV_scene& scene, const Ray& eyeRay);
    // One row of pixels of the offline picture.
    void renderSupersampledRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y);
    // One row of blocks, top edge at grid row y.
    void renderBlockRow(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int y);
    // Fills or splits the square block with corners (x0, y0)-(x1, y1) and
    // corner samples a (top left), b (top right), c (bottom right), d (bottom left).
    void renderBlock(const ORV_scene& scene, TraceContext& context, int x0, int y0, Ray& eyeRay, int x1, int y1,
                     const PixelSample& a, const PixelSample& b, const PixelSample& c, const PixelSample& d);
    // Sample of grid point (x, y) for this frame, traced at most once per frame
    // (also when several threads ask for it at once) with the calling
    // thread's context.
    PixelSample sampleGridPoint(const ORV_scene& scene, TraceContext& context, Ray& eyeRay, int x, int y);
    // The context of the calling thread outside the walk (flares, single
    // grid points): the pool's caller context, or the renderer's own.
    TraceContext& callerContext();

    CameraView view;             // eye-ray directions and the projection onto the screen
    SampleCache samples;         // grid points traced in the current frame
    Picture picture;             // where frames are drawn
    RenderPool* pool = nullptr;  // threads that trace the frames; null: the calling thread alone
    FillCounters fills;          // blocks and leaves of the last walk
    // Eye rays per side of a pixel of the offline picture; 0 (the live show)
    // draws the adaptive block walk.
    int supersample = 0;

private:
    // Calls job(i, context) for i in 0 .. count - 1 on the pool's threads, or
    // in order on the calling thread without a pool; the walk's rays go to
    // the scene and its fills to fills.
    void runWalk(ORV_scene& scene, int count, const std::function<void(int, TraceContext&)>& job);

    static constexpr int DEFAULT_BLOCK_SIZE = 4;  // the show's blocks, until a frame says otherwise
    int gridBlockSize = 0;                        // the block size the sample cache's grid was made for
    TraceContext serialContext;                   // the calling thread's without a pool
};
