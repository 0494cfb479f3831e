#include "scenes/scene_manyspheres.h"

#include <cmath>

#include "core/datafolder.h"
#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/material.h"
#include "geometry/sphere.h"
#include "scenes/scene_parts.h"
#include "tracer/light.h"

using sceneparts::animationTime;
using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::makeLight;
using sceneparts::makeMaterial;
using sceneparts::unite;

namespace {

constexpr int RING_SPHERES = 100;
constexpr float RING_STEP = 0.01f;  // fraction of the circle per sphere
constexpr float RING_RADIUS = 4.0f;
constexpr float RING_SPHERE_RADIUS = 0.15f;
constexpr float FIGURE_RADIUS = 0.2f;  // bars and joints

// One bar of the figure: builder extent along its own z, turn about y, position.
struct Bar {
    float zMin, zMax;
    bool turned;  // rotateY by a quarter turn: local z onto world -x
    Vector3 position;
};

constexpr Bar FIGURE_BARS[] = {
    {-1.0f, 1.0f, true, {0.0f, 0.0f, 2.0f}},  {-0.9f, 0.9f, false, {-1.0f, 0.0f, 1.1f}},
    {-1.2f, 1.0f, true, {0.0f, 0.0f, 0.2f}},  {-1.1f, 1.1f, false, {1.2f, 0.0f, -0.9f}},
    {-1.2f, 1.2f, true, {0.0f, 0.0f, -2.0f}},
};

constexpr Vector3 FIGURE_JOINTS[] = {
    {1.0f, 0.0f, 2.0f}, {-1.0f, 0.0f, 2.0f}, {-1.0f, 0.0f, 0.2f},
    {1.2f, 0.0f, 0.2f}, {1.2f, 0.0f, -2.0f}, {-1.2f, 0.0f, -2.0f},
};

}  // namespace

sceneManySpheres::sceneManySpheres() {}

sceneManySpheres::~sceneManySpheres() {}

void sceneManySpheres::build() {
    // Flare image; camera path (a missing file leaves it empty).
    ORV_scene::build();
    loadPath(*this, cameraPath, "12.zdf");

    // The ring: colours run once through the spectrum.
    for (int i = 0; i < RING_SPHERES; ++i) {
        const float s = static_cast<float>(i) * RING_STEP;
        const double a = s * (2.0 * PI);
        ORV_material m = makeMaterial(
            {static_cast<float>((std::sin(a) + 1.0) * 0.5), static_cast<float>((std::sin(a + PI / 2.0) + 1.0) * 0.5),
             static_cast<float>((std::sin(a + PI) + 1.0) * 0.5)},
            0.2f);
        m.setReflection(0.0f);
        m.setSpecular(0.0f);

        const float aSingle = static_cast<float>(a);
        ORV_primitiveSphere* sphere = new ORV_primitiveSphere();
        sphere->setRadius(RING_SPHERE_RADIUS);
        sphere->setMaterial(m);
        setIdentity(sphere->orientation);
        sphere->position = {RING_RADIUS * std::sin(aSingle), 0.0f, RING_RADIUS * std::cos(aSingle)};
        sphere->applyOrientation();
        sphere->castsShadows = false;
        addSphere(sphere);
    }

    // The figure's material.
    const ORV_material e = makeMaterial({0.8f, 0.8f, 0.8f}, 0.2f);

    // Eleven pieces: five bars, then six joints.
    ORV_primitiveBase* pieces[11];
    int n = 0;
    for (const Bar& bar : FIGURE_BARS) {
        ORV_primitiveCSGDiff* piece = objectCreator.createCylinderSegment(FIGURE_RADIUS, bar.zMin, bar.zMax, e, e, e);
        setIdentity(piece->orientation);
        if (bar.turned) piece->rotateY(QUARTER_TURN);
        piece->position = bar.position;
        piece->applyOrientation();
        piece->castsShadows = false;
        pieces[n++] = piece;
    }
    for (const Vector3& at : FIGURE_JOINTS) {
        ORV_primitiveSphere* joint = new ORV_primitiveSphere();
        joint->setMaterial(e);
        joint->setRadius(FIGURE_RADIUS);
        setIdentity(joint->orientation);
        joint->position = at;
        joint->castsShadows = false;
        pieces[n++] = joint;
    }

    // The chain of unions U1 .. U10; each keeps identity placement and default material.
    ORV_primitiveBase* chain = pieces[0];
    for (int k = 1; k < n; ++k) chain = unite(chain, pieces[k]);
    emblem = static_cast<ORV_primitiveCSGUnion*>(chain);
    addObject(emblem);

    // The light.
    pointLight = makeLight({0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 0.002f, 80.0f);
    addLight(pointLight);

    // No fog; the first camera (the path replaces it from the first frame on).
    fogEnabled = false;
    camera.setPosition({-4.0f, -2.0f, -8.0f});
    camera.setOrientation({0.960049f, 0.0609462f, -0.229842f, -0.147525f});
}

void sceneManySpheres::animate(int timeMs) {
    // While paused, replay the last time seen.
    timeMs = animationTime(pauseAnimation, lastAnimTime, timeMs);
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;

    // The light wanders over the square |x|, |z| <= 2 at y = -3.
    pointLight->setPosition({2.0f * std::sin(a), -3.0f, 2.0f * std::cos(1.2f * a)});

    // The figure turns about the world z axis, one radian per second.
    setIdentity(emblem->orientation);
    emblem->rotateZ(a);
    emblem->applyOrientation();

    // The camera from its path.
    followPath(cameraPath, timeMs, camera);
}
