/*
 * Draws one frame of a scene into a FrameTarget in three steps: the scene's frame set-up on the
 * renderer's view, the renderer's walk with settings taken from both scene and target, then the
 * flares when the scene enables them. The flares are either queued on the target's pass list or
 * drawn at once through a local one. Processor times for set-up and walk are summed into
 * target.phases only when it is given.
 */
#include "tracer/sceneframe.h"

#include "tracer/flares.h"
#include "tracer/picturepasses.h"
#include "tracer/renderer.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"

RenderSettings frameSettings(const ORV_scene& scene, const FrameTarget& target) {
    RenderSettings settings;
    settings.blockSize = scene.blockSize;
    settings.showSamples = scene.showSamples;
    settings.referenceMode = target.referenceMode;
    settings.supersample = target.supersample;
    return settings;
}

void renderFrame(ORV_scene& scene, int timeMs, const FrameTarget& target) {
    ORV_blockRenderer& renderer = *target.renderer;
    // What was drawn before the frame, drawn before the walk draws over it.
    if (target.passes != nullptr) target.passes->run(target.picture);
    FramePhases* phases = target.phases;
    const RenderPool* pool = renderer.threadPool();
    const double start = phases != nullptr ? threadProcessorSeconds() : 0.0;
    // The set-up has to come before render: the walk reads the primitive caches and search tables
    // exactly as this call leaves them.
    scene.prepareFrameSetup(timeMs, &renderer.view());
    const double setUp = phases != nullptr ? threadProcessorSeconds() : 0.0;
    // walkJobs takes the pool's caller-job time as the difference across render, so only this
    // frame's share is added.
    const double jobsBefore = phases != nullptr && pool != nullptr ? pool->callerJobSeconds() : 0.0;
    renderer.render(scene, target.picture, frameSettings(scene, target));
    if (phases != nullptr) {
        phases->setUp += setUp - start;
        phases->walk += threadProcessorSeconds() - setUp;
        if (pool != nullptr) phases->walkJobs += pool->callerJobSeconds() - jobsBefore;
    }
    if (target.counts != nullptr) *target.counts = renderer.lastFrame();
    if (!scene.flaresEnabled) return;
    // With a shared pass list the flares are only queued; the run draws them later with its own
    // passes.
    if (target.passes != nullptr) {
        addFlares(scene, renderer.view(), *target.passes, renderer.callerContext());
        return;
    }
    PicturePasses flares(renderer.threadPool());
    addFlares(scene, renderer.view(), flares, renderer.callerContext());
    flares.run(target.picture);
}

void renderPixel(ORV_scene& scene, int timeMs, int x, int y, ORV_blockRenderer& renderer) {
    scene.prepareFrameSetup(timeMs, &renderer.view());
    // A default target keeps referenceMode false and supersample 0, so the settings carry only the
    // scene's block size and sample view.
    FrameTarget nothingDrawn;
    nothingDrawn.renderer = &renderer;
    renderer.beginFrame(nothingDrawn.picture, frameSettings(scene, nothingDrawn));
    Ray eyeRay;
    scene.camera.getEyePosition(eyeRay.origin);
    eyeRay.direction = {0.0f, 0.0f, 1.0f};
    renderer.sampleGridPoint(scene, renderer.callerContext(), eyeRay, x, y);
}
