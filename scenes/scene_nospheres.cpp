#include "scenes/scene_nospheres.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/datafolder.h"
#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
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
using sceneparts::dropTexture;
using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::loadRegistered;
using sceneparts::makeLight;
using sceneparts::makeMaterial;
using sceneparts::place;
using sceneparts::unite;

namespace {

// The checker image: 128 x 128 pixels of 64 x 64 squares.
constexpr int CHECKER_SIZE = 128;
constexpr int CHECKER_SQUARE = 64;
constexpr float FLOOR_Y = 2.0f;
constexpr float FLOOR_TEXTURE_SCALE = 0.2f;  // the checker repeats every 5 units

// The carved ball.
constexpr float BALL_RADIUS = 1.0f;
constexpr float CUTTER_RADIUS = 1.25f;
constexpr float CUTTER_PLANE_Y = 0.45f;
const Vector3 CUTTER_POSITION = {0.5f, -0.4f, 0.0f};

// The rings.
constexpr float RING_OUTER = 0.95f;
constexpr float RING_INNER = 0.9f;
constexpr float RING_HEIGHT = 0.2f;
constexpr float RING_TWIST = 0.863938f;  // turn of the second ring about its own y
const Vector3 RING1_POSITION = {0.0f, 0.05f, 0.0f};
const Vector3 RING2_POSITION = {-0.1f, 0.05f, 0.0f};

// The crescent.
constexpr float CRESCENT_RADIUS = 0.8f;
const Vector3 CRESCENT_POSITION = {0.3f, 1.0f, 0.0f};
constexpr float CRESCENT_HALF_WIDTH = 0.5f;
constexpr float CRESCENT_CUT_RADIUS = 1.1f;
const Vector3 CRESCENT_CUT_POSITION = {0.1f, 1.4f, 0.0f};

constexpr float FIGURE_BOUND_RADIUS = 1.45f;
constexpr float BOB_HEIGHT = 0.3f;
constexpr float BOB_RATE = 2.0f;

// The post and the sign.
constexpr float POST_RADIUS = 0.1f;
constexpr float POST_LENGTH = 3.0f;
const Vector3 POST_POSITION = {4.0f, 2.0f, 0.0f};
constexpr float SIGN_THICKNESS = 0.05f;
constexpr float SIGN_SIDE = 1.7f;
const Vector3 SIGN_POSITION = {3.87f, 0.0f, 0.0f};
constexpr float SIGN_ROUNDING_RADIUS = 1.1f;
const Vector3 SIGN_ROUNDING_POSITION = {3.8f, 0.0f, 0.0f};
constexpr float PICTURE_SCALE = 0.588f;  // about 1 / 1.7: one image across the face
constexpr float PICTURE_OFFSET = 0.85f;

constexpr float LIGHT_SWING = 2.0f;
constexpr float LIGHT_HEIGHT = -3.0f;
constexpr float LIGHT_Z_RATE = 1.2f;
constexpr float LIGHT_ATTENUATION = 0.002f;
constexpr float LIGHT_RANGE = 80.0f;
constexpr float FOG_DISTANCE = 60.0f;

const char* const SIGN_IMAGE = "5.zdf";
const char* const PATH_FILE = "13.zdf";

ORV_primitiveSphere* makeSphere(float radius, const ORV_material& m) {
    ORV_primitiveSphere* s = new ORV_primitiveSphere();
    s->setRadius(radius);
    s->setMaterial(m);
    return s;
}

ORV_primitivePlane* makePlane(const ORV_material& m) {
    ORV_primitivePlane* p = new ORV_primitivePlane();
    p->setMaterial(m);
    return p;
}

// operandA minus operandB, with the combination's (unconsulted) material.
ORV_primitiveCSGDiff* subtract(const ORV_material& m, ORV_primitiveBase* a, ORV_primitiveBase* b) {
    ORV_primitiveCSGDiff* d = new ORV_primitiveCSGDiff();
    d->setMaterial(m);
    d->operandA = a;
    d->operandB = b;
    return d;
}

}  // namespace

sceneNoSpheres::sceneNoSpheres() {}

sceneNoSpheres::~sceneNoSpheres() {
    dropTexture(viewport, floorTexture);
    dropTexture(viewport, signTexture);
}

void sceneNoSpheres::build() {
    const Vector3 origin = {0.0f, 0.0f, 0.0f};

    // Flare image, camera path.
    ORV_scene::build();
    loadPath(*this, cameraPath, PATH_FILE);

    // The checker: black and pale squares. The packed values are copied
    //    unchanged, so the texels read blue as red: the pale squares look warm.
    const std::vector<uint32_t> pixels =
        checkerPixels(CHECKER_SIZE, CHECKER_SQUARE, toPixelValue({0.0f, 0.0f, 0.0f}), toPixelValue({0.8f, 0.8f, 0.9f}));
    floorTexture = new ORV_textureBitmap();
    floorTexture->createFromPixels(CHECKER_SIZE, CHECKER_SIZE, pixels.data());
    if (viewport != nullptr) viewport->registerTexture(floorTexture);

    // Materials.
    ORV_material floor = makeMaterial({0.2f, 0.2f, 0.2f}, 0.5f);
    floor.setReflection(0.0f);
    floor.setSpecular(0.0f);
    floor.setTexture(floorTexture, FLOOR_TEXTURE_SCALE, FLOOR_TEXTURE_SCALE, 0.0f, 0.0f);
    ORV_material purple = makeMaterial({0.6f, 0.5f, 0.9f}, 0.2f);
    purple.setReflection(0.5f);
    purple.setSpecular(1.0f);
    // No highlight: its highlight colour is never read (black here only so
    // that no undefined value is copied around).
    ORV_material dark = makeMaterial({0.1f, 0.1f, 0.1f}, 0.2f);
    dark.specularColor = {0.0f, 0.0f, 0.0f};
    dark.setReflection(0.0f);
    dark.setSpecular(0.0f);
    ORV_material white = makeMaterial({1.0f, 1.0f, 1.0f}, 0.4f);
    white.setReflection(0.3f);
    white.setSpecular(0.2f);
    ORV_material red = makeMaterial({1.0f, 0.2f, 0.3f}, 0.4f);
    red.setReflection(0.3f);
    red.setSpecular(0.2f);
    ORV_material post = makeMaterial({0.8f, 0.7f, 0.6f}, 0.4f);
    post.setReflection(0.0f);
    post.setSpecular(0.2f);
    ORV_material sign = makeMaterial({1.0f, 1.0f, 1.0f}, 0.4f);
    sign.setSpecular(0.1f);
    ORV_material picture = makeMaterial({1.0f, 1.0f, 1.0f}, 0.4f);
    picture.setSpecular(0.1f);

    // The floor: solid y >= 2, facing up.
    ORV_primitivePlane* floorPlane = makePlane(floor);
    floorPlane->castsShadows = false;
    addPlane(floorPlane);
    place(floorPlane, 0.0f, 0.0f, {0.0f, FLOOR_Y, 0.0f});

    // The ball with a dark hollow carved into its lower side.
    ORV_primitiveSphere* ball = makeSphere(BALL_RADIUS, purple);
    ORV_primitiveSphere* cutter = makeSphere(CUTTER_RADIUS, dark);
    place(cutter, 0.0f, 0.0f, origin);
    cutter->castsShadows = false;
    ORV_primitivePlane* cutterPlane = makePlane(dark);
    place(cutterPlane, HALF_TURN, 0.0f, {0.0f, CUTTER_PLANE_Y, 0.0f});
    cutterPlane->castsShadows = false;
    ORV_primitiveCSGDiff* hollow = subtract(dark, cutter, cutterPlane);
    place(hollow, 0.0f, 0.0f, CUTTER_POSITION);
    ORV_primitiveCSGDiff* carvedBall = subtract(purple, ball, hollow);

    // Two thin white rings around the ball.
    ORV_primitiveBase* ring1 = objectCreator.createTube(RING_OUTER, RING_INNER, RING_HEIGHT, white, white, white);
    place(ring1, QUARTER_TURN, 0.0f, RING1_POSITION);
    ORV_primitiveBase* ring2 = objectCreator.createTube(RING_OUTER, RING_INNER, RING_HEIGHT, white, white, white);
    place(ring2, QUARTER_TURN, RING_TWIST, RING2_POSITION);

    // The crescent: a slab of one sphere minus another.
    ORV_primitiveSphere* crescentBall = makeSphere(CRESCENT_RADIUS, red);
    place(crescentBall, 0.0f, 0.0f, CRESCENT_POSITION);
    ORV_primitivePlane* backCut = makePlane(red);
    place(backCut, QUARTER_TURN, 0.0f, {0.0f, 0.0f, -CRESCENT_HALF_WIDTH});
    ORV_primitiveCSGDiff* slab = subtract(red, crescentBall, backCut);
    ORV_primitivePlane* frontCut = makePlane(red);
    place(frontCut, -QUARTER_TURN, 0.0f, {0.0f, 0.0f, CRESCENT_HALF_WIDTH});
    slab = subtract(red, slab, frontCut);
    ORV_primitiveSphere* crescentCut = makeSphere(CRESCENT_CUT_RADIUS, red);
    place(crescentCut, 0.0f, 0.0f, CRESCENT_CUT_POSITION);
    ORV_primitiveCSGDiff* crescent = subtract(red, slab, crescentCut);

    // The figure, bounded by a sphere that holds every part.
    ORV_primitiveCSGUnion* u = unite(carvedBall, ring1);
    u = unite(u, ring2);
    u = unite(u, crescent);
    ORV_primitiveSphere* figureBound = makeSphere(FIGURE_BOUND_RADIUS, purple);
    place(figureBound, 0.0f, 0.0f, origin);
    u->boundingSphere = figureBound;
    addObject(u);
    figure = u;

    // The post, upright from the floor to y = -1.
    ORV_primitiveBase* postRod = objectCreator.createCylinderSegment(POST_RADIUS, -POST_LENGTH, 0.0f, post, post, post);
    place(postRod, QUARTER_TURN, 0.0f, POST_POSITION);
    addObject(postRod);

    // The sign's image.
    signTexture = loadRegistered(*this, SIGN_IMAGE);
    picture.setTexture(signTexture, -PICTURE_SCALE, PICTURE_SCALE, PICTURE_OFFSET, PICTURE_OFFSET);

    // The sign: a thin plate whose -x face shows the picture, its corners
    //     rounded off by a sphere. The intersection itself stays unplaced.
    ORV_primitiveBase* plate =
        objectCreator.createBox(SIGN_THICKNESS, SIGN_SIDE, SIGN_SIDE, sign, sign, sign, sign, picture, sign);
    place(plate, 0.0f, 0.0f, SIGN_POSITION);
    ORV_primitiveSphere* rounding = makeSphere(SIGN_ROUNDING_RADIUS, sign);
    place(rounding, 0.0f, 0.0f, SIGN_ROUNDING_POSITION);
    ORV_primitiveCSGInter* signBoard = new ORV_primitiveCSGInter();
    signBoard->operandA = plate;
    signBoard->operandB = rounding;
    ORV_primitiveSphere* signBound = makeSphere(SIGN_ROUNDING_RADIUS, sign);
    place(signBound, 0.0f, 0.0f, SIGN_ROUNDING_POSITION);
    signBoard->boundingSphere = signBound;
    addObject(signBoard);

    // The light; animate moves it every frame.
    pointLight = makeLight({0.0f, LIGHT_HEIGHT, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, LIGHT_ATTENUATION, LIGHT_RANGE);
    addLight(pointLight);

    // Purple fog; total at 60 units.
    fogColor = {0.5f, 0.2f, 0.7f};
    fogEnabled = true;
    fogDistance = FOG_DISTANCE;

    // Initial camera.
    camera.setPosition({-1.0f, -1.0f, -6.0f});
    camera.setOrientation({0.960049f, 0.0609462f, -0.229842f, -0.147525f});
}

void sceneNoSpheres::animate(int timeMs) {
    // A paused animation stays at the last time it was given.
    timeMs = animationTime(pauseAnimation, lastAnimTime, timeMs);
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;

    // The light wanders above the ball.
    pointLight->setPosition({static_cast<float>(LIGHT_SWING * std::sin(static_cast<double>(a))), LIGHT_HEIGHT,
                             static_cast<float>(LIGHT_SWING * std::cos(LIGHT_Z_RATE * static_cast<double>(a)))});

    // The figure bobs 0.3 up and down about its built height.
    setIdentity(figure->orientation);
    figure->position = {0.0f, static_cast<float>(BOB_HEIGHT * std::sin(BOB_RATE * static_cast<double>(a))), 0.0f};
    figure->applyOrientation();

    followPath(cameraPath, timeMs, camera);
}
