#include "scenes/scene_rainbow.h"

#include <cmath>

#include "core/datafolder.h"
#include "geometry/csgdiff.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "scenes/scene_parts.h"
#include "surface/bumpmapmovingwater.h"
#include "tracer/light.h"

using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::makeLight;
using sceneparts::makeMaterial;

namespace {

constexpr double BAR_PHASE_STEP = 0.4487989505128276;  // pi/7: the turn between neighbouring bars
constexpr double BAR_SPIN_X = 0.8;                     // radians per second about x
constexpr double BAR_SPIN_Y = 0.7;                     // radians per second about y
constexpr float BAR_RADIUS = 1.0f;
constexpr float BAR_HALF_LENGTH = 7.0f;
constexpr float BAR_CENTRE_Y = -7.0f;  // 7 units above the water
constexpr float BAR_AMBIENT = 0.3f;

constexpr int WATER_MAP_SIZE = 2048;
constexpr float WATER_BUMP_SCALE = 0.15f;

constexpr float LIGHT_SWING = 2.0f;
constexpr float LIGHT_HEIGHT = -20.0f;
constexpr float LIGHT_Z_RATE = 1.2f;
constexpr float LIGHT_Z_CENTRE = -3.0f;
constexpr float LIGHT_ATTENUATION = 0.002f;
constexpr float LIGHT_RANGE = 80.0f;

const char* const PATH_FILE = "14.zdf";

// The bars' colours in the order of the rainbow.
const ColorRGB BAR_COLORS[RAINBOW_BAR_COUNT] = {
    {1.0f, 0.0f, 0.0f},  // red
    {1.0f, 0.5f, 0.2f},  // orange
    {1.0f, 1.0f, 0.0f},  // yellow
    {0.0f, 1.0f, 0.0f},  // green
    {0.0f, 0.0f, 1.0f},  // blue
    {1.0f, 0.0f, 1.0f},  // magenta
};

}  // namespace

sceneRainbow::sceneRainbow() {}

sceneRainbow::~sceneRainbow() { delete water; }

void sceneRainbow::build() {
    // Flare image, camera path.
    ORV_scene::build();
    loadPath(*this, cameraPath, PATH_FILE);

    // The moving water: a mirroring half-space y >= 0 whose normals all
    //      come from the generated waves.
    water = new ORV_bumpmapMovingWater();
    water->generate(WATER_MAP_SIZE, WATER_MAP_SIZE, random);
    ORV_material waterMaterial = makeMaterial({0.05f, 0.0f, 0.2f}, 0.2f);
    waterMaterial.setReflection(0.9f);
    waterMaterial.setSpecular(1.0f);
    waterMaterial.setBumpmap(water, WATER_BUMP_SCALE, WATER_BUMP_SCALE, 0.0f, 0.0f);
    ORV_primitivePlane* surface = new ORV_primitivePlane();
    surface->setMaterial(waterMaterial);
    surface->castsShadows = false;
    addPlane(surface);

    // The bars: plain coloured cylinders of length 14; animate places them.
    for (int i = 0; i < RAINBOW_BAR_COUNT; ++i) {
        const ORV_material m = makeMaterial(BAR_COLORS[i], BAR_AMBIENT);
        bars[i] = objectCreator.createCylinderSegment(BAR_RADIUS, -BAR_HALF_LENGTH, BAR_HALF_LENGTH, m, m, m);
        addObject(bars[i]);
    }

    // The light; animate moves it every frame.
    pointLight = makeLight({0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, LIGHT_ATTENUATION, LIGHT_RANGE);
    addLight(pointLight);

    // Initial camera; the orientation stays the identity.
    camera.setPosition({0.0f, -3.0f, -10.436177f});
}

void sceneRainbow::animate(int timeMs) {
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;

    // The light circles high above the bars.
    pointLight->setPosition(
        {static_cast<float>(LIGHT_SWING * std::sin(static_cast<double>(a))), LIGHT_HEIGHT,
         static_cast<float>(LIGHT_SWING * std::cos(LIGHT_Z_RATE * static_cast<double>(a)) + LIGHT_Z_CENTRE)});

    // Each bar turns about x, then about its own y, a fixed phase after the previous one.
    for (int i = 0; i < RAINBOW_BAR_COUNT; ++i) {
        ORV_primitiveCSGDiff* bar = bars[i];
        if (bar == nullptr) continue;
        setIdentity(bar->orientation);
        bar->rotateX(static_cast<float>(i * BAR_PHASE_STEP + BAR_SPIN_X * a));
        bar->rotateY(static_cast<float>(i * BAR_PHASE_STEP + BAR_SPIN_Y * a));
        bar->position = {0.0f, BAR_CENTRE_Y, 0.0f};
        bar->applyOrientation();
    }

    followPath(cameraPath, timeMs, camera);
}
