// The lens flares drawn over a finished frame: one for every light in front
// of the eye, on screen and not hidden by any primitive, the flare image
// tinted with the light's colour and added to the picture.
#pragma once

#include <vector>

#include "core/vecmath.h"
#include "tracer/tracecontext.h"

class CameraView;
class ORV_scene;
class PicturePasses;
struct Picture;

// One lens flare of a frame: the flare image scaled to a size x size square
// at (x, y) on the screen, tinted with its light's colour.
struct FlareBlit {
    int x, y, size;
    ColorRGB tint;
};

// The scene's lens flares, in light order: one for every light that is in
// front of the eye, on screen and not hidden by any primitive. None without
// a flare image.
std::vector<FlareBlit> flareBlits(const ORV_scene& scene, const CameraView& view, const Vector3& eye,
                                  TraceContext& context);
// Adds the flares of the scene's frame (drawn for view) to passes, one pass
// each in light order, their queries made with context.
void addFlares(const ORV_scene& scene, const CameraView& view, PicturePasses& passes, TraceContext& context);
// Adds the flares of the scene's frame to picture (drawn for view) at once,
// on the calling thread, their queries made with context.
void drawFlares(const ORV_scene& scene, const CameraView& view, const Picture& picture, TraceContext& context);
