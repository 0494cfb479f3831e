#include "scenes/scene_refractsphere.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/datafolder.h"
#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_parts.h"
#include "surface/texture.h"
#include "tracer/light.h"
#include "tracer/picture.h"

using sceneparts::animationTime;
using sceneparts::checkerPixels;
using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::loadTexture;
using sceneparts::makeLight;
using sceneparts::makeMaterial;

namespace {

constexpr const char* LEAF_IMAGE = "6.zdf";

constexpr double WING_SWING = 0.6283185307179586;  // pi/5: +-36 degrees of wing beat

constexpr int CHECKER_SIZE = 128;       // pixels per side of the floor image
constexpr int CHECKER_SQUARE = 64;      // pixels per side of one square
constexpr float CHECKER_SCALE = 0.05f;  // image repeats every 20 units

constexpr float BEAK_FACE_ANGLE = 1.047198f;  // 60 degrees

constexpr float LIGHT_CIRCLE = 9.0f;    // radius of the lights' circles
constexpr float LIGHT_HEIGHT = -12.0f;  // middle of their rise and fall

constexpr Vector3 CROWN[] = {
    {2.5f, -8.0f, -2.5f},
    {-2.5f, -8.0f, -2.5f},
    {0.0f, -8.0f, 2.5f},
    {0.0f, -12.0f, 0.0f},
};

ORV_material makeGlass() {
    ORV_material glass = makeMaterial({0.2f, 0.2f, 0.2f}, 0.0f);
    glass.setReflection(0.0f);
    glass.setSpecular(1.0f);
    glass.setRefraction(true, 1.0f, 1.05f);
    glass.setTransparency(0.8f);
    return glass;
}

// Half of a thin disc (local y < 0), laid flat and pointing along local
// -z (tilt -pi/2) or +z (tilt +pi/2) from its place on the bird.
ORV_primitiveCSGDiff* makeWing(ORV_objectCreator& creator, const ORV_material& glass, float tilt, float z) {
    ORV_primitiveCSGDiff* disc = creator.createSphereSlice(0.7f, -0.08f, 0.08f, glass, glass, glass);
    ORV_primitivePlane* cut = new ORV_primitivePlane();
    cut->setMaterial(glass);
    setIdentity(cut->orientation);
    cut->applyOrientation();
    ORV_primitiveCSGDiff* wing = new ORV_primitiveCSGDiff();
    wing->setMaterial(glass);
    wing->operandB = cut;
    wing->operandA = disc;
    setIdentity(wing->orientation);
    wing->rotateX(tilt);
    wing->position = {0.0f, -0.3f, z};
    wing->applyOrientation();
    return wing;
}

}  // namespace

sceneRefractSphere::sceneRefractSphere() {}

sceneRefractSphere::~sceneRefractSphere() {}

void sceneRefractSphere::build() {
    // Flare image; camera path (a missing file leaves it empty).
    ORV_scene::build();
    loadPath(*this, cameraPath, "15.zdf");

    // The checker image: four 64-pixel squares, white and green.
    const std::vector<uint32_t> pixels =
        checkerPixels(CHECKER_SIZE, CHECKER_SQUARE, toPixelValue({1.0f, 1.0f, 1.0f}), toPixelValue({0.2f, 1.0f, 0.2f}));
    ORV_textureBitmap* checker = new ORV_textureBitmap();
    checker->createFromPixels(CHECKER_SIZE, CHECKER_SIZE, pixels.data());
    if (viewport != nullptr) viewport->registerTexture(checker);

    // The floor: the solid y >= 5, facing up, squares 10 units wide.
    ORV_material checkerMaterial;
    checkerMaterial.color = {0.2f, 0.2f, 0.2f};
    checkerMaterial.ambient = 0.005f;
    checkerMaterial.setTexture(checker, CHECKER_SCALE, CHECKER_SCALE, 0.0f, 0.0f);
    ORV_primitivePlane* floor = new ORV_primitivePlane();
    floor->setMaterial(checkerMaterial);
    floor->castsShadows = false;
    setIdentity(floor->orientation);
    floor->position = {0.0f, 5.0f, 0.0f};
    floor->applyOrientation();
    addPlane(floor);

    // The bird's body and head.
    const ORV_material glass = makeGlass();
    ORV_primitiveSphere* body = new ORV_primitiveSphere();
    body->setRadius(1.0f);
    body->setMaterial(glass);
    ORV_primitiveSphere* head = new ORV_primitiveSphere();
    head->setRadius(0.7f);
    head->setMaterial(glass);
    setIdentity(head->orientation);
    head->position = {-1.1f, -1.0f, 0.0f};
    head->applyOrientation();
    birdBody = new ORV_primitiveCSGUnion();
    birdBody->setMaterial(glass);
    birdBody->operandA = body;
    birdBody->operandB = head;
    addObject(birdBody);

    // The beak, pointing along -x in front of the head.
    ORV_primitiveCSGDiff* beak = objectCreator.createPyramid(0.3f, BEAK_FACE_ANGLE, glass);
    setIdentity(beak->orientation);
    beak->rotateZ(-QUARTER_TURN);
    beak->position = {-1.8f, -1.0f, 0.0f};
    beak->applyOrientation();

    // The wings.
    leftWing = makeWing(objectCreator, glass, -QUARTER_TURN, -0.8f);
    rightWing = makeWing(objectCreator, glass, QUARTER_TURN, 0.8f);

    // Wings and beak in one union.
    ORV_primitiveCSGUnion* wings = new ORV_primitiveCSGUnion();
    wings->setMaterial(glass);
    wings->operandA = leftWing;
    wings->operandB = rightWing;
    birdWings = new ORV_primitiveCSGUnion();
    birdWings->setMaterial(glass);
    birdWings->operandB = beak;
    birdWings->operandA = wings;
    addObject(birdWings);

    // The glass column, standing upright from the floor to y = -5.
    const ORV_material columnGlass = makeGlass();
    ORV_primitiveCSGDiff* column =
        objectCreator.createCylinderSegment(1.5f, -5.0f, 5.0f, columnGlass, columnGlass, columnGlass);
    setIdentity(column->orientation);
    column->rotateX(QUARTER_TURN);
    column->applyOrientation();
    addObject(column);

    // The crown: four leafy balls (the image is not registered).
    ORV_textureBitmap* leaves = new ORV_textureBitmap();
    loadTexture(*this, leaves, LEAF_IMAGE);
    ORV_material leafMaterial;
    leafMaterial.color = {0.2f, 0.8f, 0.2f};
    leafMaterial.ambient = 0.5f;
    leafMaterial.setTexture(leaves, 1.0f, 1.0f, 0.0f, 0.0f);
    for (const Vector3& at : CROWN) {
        ORV_primitiveSphere* ball = new ORV_primitiveSphere();
        ball->setRadius(4.0f);
        ball->setMaterial(leafMaterial);
        setIdentity(ball->orientation);
        ball->position = at;
        ball->applyOrientation();
        addSphere(ball);
    }

    // The lights (animate places them every frame).
    const ColorRGB colors[] = {{1.0f, 1.0f, 1.0f}, {0.2f, 0.8f, 0.5f}};
    ORV_pointLight** slots[] = {&pointLight, &secondLight};
    for (int i = 0; i < 2; ++i) {
        ORV_pointLight* light = makeLight({0.0f, -3.0f, 0.0f}, colors[i], 1.0f, 0.002f, 80.0f);
        addLight(light);
        *slots[i] = light;
    }

    // No fog; the first camera.
    fogEnabled = false;
    camera.setPosition({0.0f, -3.0f, -20.0f});
}

void sceneRefractSphere::poseBird(int timeMs) {
    // Place on the circle of radius 8, bob by 3, heading along the flight.
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;
    const double b = 0.6 * a;
    const Vector3 at = {static_cast<float>(8.0 * std::sin(b)), static_cast<float>(3.0 * std::sin(0.4 * a)),
                        static_cast<float>(8.0 * std::cos(b))};
    const float heading = static_cast<float>(PI - b);

    // Body and wings share the bird's placement.
    ORV_primitiveBase* parts[] = {birdBody, birdWings};
    for (ORV_primitiveBase* part : parts) {
        setIdentity(part->orientation);
        part->position = at;
        part->rotateY(heading);
        part->applyOrientation();
    }

    // The wings beat symmetrically about their rest angles.
    setIdentity(leftWing->orientation);
    leftWing->rotateX(static_cast<float>(std::sin(2.0 * a) * WING_SWING - PI / 2.0));
    leftWing->position = {0.0f, -0.3f, -0.8f};
    leftWing->applyOrientation();
    setIdentity(rightWing->orientation);
    rightWing->rotateX(static_cast<float>(std::sin(-2.0 * a) * WING_SWING + PI / 2.0));
    rightWing->position = {0.0f, -0.3f, 0.8f};
    rightWing->applyOrientation();
}

void sceneRefractSphere::animate(int timeMs) {
    // While paused, replay the last time seen.
    timeMs = animationTime(pauseAnimation, lastAnimTime, timeMs);
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;

    // Both lights circle the column high above it.
    pointLight->setPosition(
        {LIGHT_CIRCLE * std::sin(a), LIGHT_CIRCLE * std::sin(0.7f * a) + LIGHT_HEIGHT, LIGHT_CIRCLE * std::cos(a)});
    secondLight->setPosition({LIGHT_CIRCLE * std::sin(0.6f * a), LIGHT_CIRCLE * std::sin(1.1f * a) + LIGHT_HEIGHT,
                              LIGHT_CIRCLE * std::cos(0.6f * a)});

    // The bird, then the camera from its path.
    poseBird(timeMs);
    followPath(cameraPath, timeMs, camera);

    // The installed control (the viewer's keys) after the path: a held key
    // shifts the view from the path pose.
    applyControl(timeMs);
}
