#include "scenes/scene_lollypop.h"

#include <cmath>
#include <string>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_parts.h"
#include "surface/bumpmapbitmap.h"
#include "tracer/light.h"

using sceneparts::dropTexture;
using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::loadRegistered;
using sceneparts::makeLight;
using sceneparts::makeMaterial;

namespace {

constexpr const char* FLOOR_IMAGE = "2.zdf";
constexpr const char* STICK_IMAGE = "1.zdf";
constexpr const char* CANDY_IMAGE = "3.zdf";
constexpr const char* CANDY_HEIGHTS = "4.zdf";

constexpr float STICK_TILT = -0.1396263f;    // -8 degrees: the ball end raised
constexpr float PIECE_D_TURN = -0.1570796f;  // -9 degrees
constexpr float PIECE_I_TURN = 1.413717f;    // 81 degrees: the lens's rounded side down
constexpr float BALL_RADIUS = 1.3f;
constexpr float CUT_RADIUS = 2.6f;  // the sphere that breaks the ball
constexpr Vector3 CUT_CENTRE = {-2.7f, 0.0f, 0.0f};

// Sphere of the cut, placed in its combination's frame.
ORV_primitiveSphere* makeCutSphere(const ORV_material& candy) {
    ORV_primitiveSphere* b = new ORV_primitiveSphere();
    b->setRadius(CUT_RADIUS);
    setIdentity(b->orientation);
    b->position = CUT_CENTRE;
    b->applyOrientation();
    b->setMaterial(candy);
    return b;
}

ORV_primitiveSphere* makeBallSphere(const ORV_material& candy) {
    ORV_primitiveSphere* a = new ORV_primitiveSphere();
    a->setRadius(BALL_RADIUS);
    a->setMaterial(candy);
    return a;
}

}  // namespace

sceneLollypop::sceneLollypop() {}

sceneLollypop::~sceneLollypop() {
    dropTexture(viewport, floorTexture);
    dropTexture(viewport, candyTexture);
    dropTexture(viewport, stickTexture);
    delete candyBumpmap;
    candyBumpmap = nullptr;
    // The path and the base part (lights, flare image) follow.
}

void sceneLollypop::build() {
    // Flare image; camera path (a missing file leaves it empty).
    ORV_scene::build();
    loadPath(*this, cameraPath, "11.zdf");

    // The floor: the solid y >= 2, facing up.
    floorTexture = loadRegistered(*this, FLOOR_IMAGE);
    ORV_material floor = makeMaterial({0.2f, 0.2f, 0.2f}, 0.1f);
    floor.setReflection(0.0f);
    floor.setSpecular(0.0f);
    floor.setTexture(floorTexture, 1.0f, 1.0f, 0.0f, 0.0f);
    ORV_primitivePlane* plane = new ORV_primitivePlane();
    plane->setMaterial(floor);
    plane->castsShadows = false;
    addPlane(plane);
    setIdentity(plane->orientation);
    plane->position = {0.0f, 2.0f, 0.0f};
    plane->applyOrientation();

    // The stick, tilted so that its far end runs into the ball.
    stickTexture = loadRegistered(*this, STICK_IMAGE);
    ORV_material stick = makeMaterial({0.85f, 0.5f, 0.2f}, 0.1f);
    stick.setReflection(0.0f);
    stick.setSpecular(0.0f);
    stick.setTexture(stickTexture, 1.0f, 1.0f, 0.0f, 0.0f);
    ORV_primitiveCSGDiff* stickObject = objectCreator.createCylinderSegment(0.3f, -3.0f, 3.0f, stick, stick, stick);
    setIdentity(stickObject->orientation);
    stickObject->rotateX(STICK_TILT);
    stickObject->position = {0.0f, 1.25f, 0.0f};
    stickObject->applyOrientation();
    addObject(stickObject);

    // The candy material, with the bump map when its height map loads.
    candyTexture = loadRegistered(*this, CANDY_IMAGE);
    ORV_material candy = makeMaterial({0.9f, 0.2f, 0.2f}, 0.2f);
    candy.setReflection(0.3f);
    candy.setSpecular(1.0f);
    candy.setTexture(candyTexture, 2.0f, 2.0f, 0.0f, 0.0f);
    candyBumpmap = new ORV_bumpmapBitmap();
    const std::string heightsPath = dataFile(CANDY_HEIGHTS);
    FileError bumpError;
    if (candyBumpmap->load(heightsPath.c_str(), &bumpError))
        candy.setBumpmap(candyBumpmap, 2.0f, 2.0f, 0.0f, 0.0f);
    else
        reportProblem(fileMessage("Error loading bumpmap", ROLE_HEIGHT_MAP, heightsPath.c_str(), bumpError),
                      heightsPath);

    // Piece D: the ball minus the cut sphere, on the end of the stick.
    ORV_primitiveSphere* a1 = makeBallSphere(candy);
    ORV_primitiveSphere* b1 = makeCutSphere(candy);
    ORV_primitiveCSGDiff* d = new ORV_primitiveCSGDiff();
    d->operandA = a1;
    d->operandB = b1;
    d->setMaterial(candy);
    setIdentity(d->orientation);
    d->position = {0.0f, 0.7f, 4.0f};
    d->rotateZ(PIECE_D_TURN);
    d->applyOrientation();
    addObject(d);

    // Piece I: the lens-shaped rest of the ball, lying beside it.
    ORV_primitiveSphere* a2 = makeBallSphere(candy);
    ORV_primitiveSphere* b2 = makeCutSphere(candy);
    ORV_primitiveCSGInter* inter = new ORV_primitiveCSGInter();
    inter->operandA = a2;
    inter->operandB = b2;
    inter->setMaterial(candy);
    setIdentity(inter->orientation);
    inter->rotateZ(PIECE_I_TURN);
    inter->position = {-2.0f, 0.7f, 4.0f};
    inter->applyOrientation();
    addObject(inter);

    // The light.
    pointLight = makeLight({0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 0.002f, 80.0f);
    addLight(pointLight);

    // The first camera (the path replaces it from the first frame on).
    camera.setPosition({-2.27275f, -0.346505f, -0.436177f});
    camera.setOrientation({0.960049f, 0.0609462f, -0.229842f, -0.147525f});
}

void sceneLollypop::animate(int timeMs) {
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;
    pointLight->setPosition({2.0f * std::sin(a), -3.0f, 2.0f * std::cos(1.2f * a)});

    followPath(cameraPath, timeMs, camera);

    // The installed control (the viewer's keys) after the path: a held key
    // shifts the view from the path pose.
    applyControl(timeMs);
}
