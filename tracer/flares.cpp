#include "tracer/flares.h"

#include <algorithm>
#include <cmath>

#include "geometry/cameraview.h"
#include "geometry/primitive.h"
#include "surface/texture.h"
#include "tracer/light.h"
#include "tracer/picture.h"
#include "tracer/picturepasses.h"
#include "tracer/scene.h"

constexpr float FLARE_SIZE_DEPTH = 0.25f;  // a light at depth 4 gets a flare as wide as the screen
// Largest flare side in pixels: a light almost in the eye's plane would get a
// size beyond int. At this size the screen shows the image's centre anyway.
constexpr float MAX_FLARE_SIZE = 16777216.0f;  // 2^24

// True when some primitive of the scene lies between the eye and the light.
static bool flareHidden(const ORV_scene& scene, const Vector3& eye, const Vector3& toLight, TraceContext& context) {
    const float d2 = toLight.x * toLight.x + toLight.y * toLight.y + toLight.z * toLight.z;
    Ray ray;
    ray.origin = eye;
    ray.direction = toLight;
    normalize(ray.direction);
    HitList hits;
    for (int i = 0; i < scene.objects.count; ++i) {
        reset(hits);
        scene.objects[i]->intersect(ray, hits, context.query);
        float t;
        if (firstPositiveHit(hits, t) && t * t < d2) return true;
    }
    return false;
}

std::vector<FlareBlit> flareBlits(const ORV_scene& scene, const CameraView& view, const Vector3& eye,
                                  TraceContext& context) {
    std::vector<FlareBlit> blits;
    if (scene.flareTexture == nullptr) return blits;
    const float width = static_cast<float>(view.width);
    const float height = static_cast<float>(view.height);
    for (int i = 0; i < scene.lights.count; ++i) {
        const ORV_pointLight* light = scene.lights[i];
        // The light in camera space; nothing behind or beside the eye.
        const Vector3 d = {light->position.x - eye.x, light->position.y - eye.y, light->position.z - eye.z};
        const Vector3 c = view.toCamera(light->position);
        if (c.z <= 0.0f) continue;
        const float size = std::min(width / (std::fabs(c.z) * FLARE_SIZE_DEPTH), MAX_FLARE_SIZE);
        // Screen position; a centre off the screen draws nothing. Tested before
        // the conversion, which truncates (-1, width) onto the columns 0 .. width - 1.
        const float fx = view.gridX(c.x / c.z);
        const float fy = view.gridY(c.y / c.z);
        if (!(fx > -1.0f && fx < width && fy > -1.0f && fy < height)) continue;
        const int sx = static_cast<int>(fx);
        const int sy = static_cast<int>(fy);
        if (flareHidden(scene, eye, d, context)) continue;
        const int s = static_cast<int>(size);
        // A flare below one pixel draws nothing.
        if (s < 1) continue;
        const int x = static_cast<int>(static_cast<float>(sx) - size * 0.5f);
        const int y = static_cast<int>(static_cast<float>(sy) - size * 0.5f);
        blits.push_back({x, y, s, light->lightColor});
    }
    return blits;
}

void addFlares(const ORV_scene& scene, const CameraView& view, PicturePasses& passes, TraceContext& context) {
    Vector3 eye;
    scene.camera.getEyePosition(eye);
    const ORV_textureBitmap* image = scene.flareTexture;
    for (const FlareBlit& f : flareBlits(scene, view, eye, context))
        passes.add([f, image](const Picture& band, int top) {
            drawImage(band, f.x, f.y - top, f.size, f.size, image, &f.tint, true);
        });
}

void drawFlares(const ORV_scene& scene, const CameraView& view, const Picture& picture, TraceContext& context) {
    PicturePasses passes;
    addFlares(scene, view, passes, context);
    passes.run(picture);
}
