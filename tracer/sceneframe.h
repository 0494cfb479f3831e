// A scene's frame from start to end: the scene's frame set-up, the block
// renderer's walk over the scene as the set-up left it, and the lens flares
// added over the finished picture.
#pragma once

#include "tracer/picture.h"
#include "tracer/rendersettings.h"

class ORV_blockRenderer;
class ORV_scene;
class PicturePasses;
struct FrameCounts;

// The calling thread's processor time in a scene's frame, in seconds, summed
// over the frames drawn while kept: the frame set-up, the walk, and the part
// of the walk spent in the jobs the pool's threads share (the rest of the
// walk runs on the calling thread alone). For measuring (tools/measure_serial).
struct FramePhases {
    double setUp = 0.0;
    double walk = 0.0;
    double walkJobs = 0.0;
};

// Where the frames of the scenes are drawn, and what the run adds to each
// scene's own settings for them.
struct FrameTarget {
    ORV_blockRenderer* renderer = nullptr;  // draws the frames; not owned
    Picture picture;                        // of the renderer's configured size
    bool referenceMode = false;             // every pixel traced (the benchmark's reference frames)
    int supersample = 0;                    // offline pictures: eye rays per side of a pixel; 0 the block walk
    FrameCounts* counts = nullptr;          // gets the renderer's counts of each frame drawn; null: not kept
    FramePhases* phases = nullptr;          // adds each frame's phases; null: not measured
    // The passes over the picture (tracer/picturepasses.h) that the run draws
    // with: those added before a frame are drawn before its walk, its flares
    // are added after it, and the run draws them with its own; null: the
    // flares are drawn at once on the renderer's threads.
    PicturePasses* passes = nullptr;
};

// The renderer's settings for a frame of scene drawn to target: the scene's
// block size and sample view with the run's reference mode and supersampling.
RenderSettings frameSettings(const ORV_scene& scene, const FrameTarget& target);
// One complete frame of the scene for scene time timeMs into target's
// picture: the frame set-up on the renderer's view, the renderer's walk and,
// if the scene has them enabled, the flares (see FrameTarget::passes).
void renderFrame(ORV_scene& scene, int timeMs, const FrameTarget& target);
// The same frame set-up, then grid point (x, y) alone traced into the
// renderer's sample cache (with the scene's block size); nothing is drawn.
void renderPixel(ORV_scene& scene, int timeMs, int x, int y, ORV_blockRenderer& renderer);
