#include "scenes/scene_exectoy.h"

#include <cmath>
#include <initializer_list>

#include "core/datafolder.h"
#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_parts.h"
#include "tracer/light.h"

using sceneparts::dropTexture;
using sceneparts::followPath;
using sceneparts::loadPath;
using sceneparts::loadRegistered;
using sceneparts::makeLight;
using sceneparts::makeMaterial;
using sceneparts::place;
using sceneparts::unite;

namespace {

constexpr float GIMBAL_TILT = -0.7853982f;  // -45 degrees: the rotor's axle in the outer ring

constexpr float ROTOR_RING_OUTER = 4.5f;
constexpr float ROTOR_RING_INNER = 4.2f;
constexpr float RING_HEIGHT = 0.2f;
constexpr float AXLE_RADIUS = 0.1f;
constexpr float SHORT_AXLE_END = 4.2f;
constexpr float LONG_AXLE_END = 5.2f;
constexpr float CENTRE_BALL_RADIUS = 1.0f;
constexpr float END_BALL_RADIUS = 0.5f;
constexpr float END_BALL_Z = 4.35f;
constexpr float OUTER_RING_OUTER = 5.5f;
constexpr float OUTER_RING_INNER = 5.2f;
constexpr float KNOB_RADIUS = 0.3f;
constexpr float KNOB_Y = -5.8f;
constexpr float GIMBAL_BOUND_RADIUS = 6.1f;
constexpr float GIMBAL_HEIGHT = -6.5f;  // the gimbal hangs 6.5 above the floor
constexpr float POST_RADIUS = 0.5f;
constexpr float POST_LENGTH = 7.0f;
constexpr float POST_X = 6.3f;
constexpr float ROD_LENGTH = 1.5f;
constexpr float ROD_X = 6.8f;

constexpr float ROTOR_SPIN = 0.5f;    // radians per second about axle 4
constexpr float GIMBAL_SWING = 0.3f;  // radians per second about the rods
constexpr float LIGHT_SWING = 2.0f;
constexpr float LIGHT_HEIGHT = -16.0f;
constexpr float LIGHT_Z_RATE = 1.2f;
constexpr float LIGHT_Z_CENTRE = -3.0f;
constexpr float LIGHT_ATTENUATION = 0.002f;
constexpr float LIGHT_RANGE = 80.0f;
constexpr float FLOOR_TEXTURE_SCALE = 0.2f;  // the floor image repeats every 5 units

const char* const FLOOR_IMAGE = "1.zdf";
const char* const PATH_FILE = "10.zdf";

ORV_primitiveSphere* makeBall(const ORV_material& m, float radius, const Vector3& position) {
    ORV_primitiveSphere* s = new ORV_primitiveSphere();
    s->setMaterial(m);
    s->setRadius(radius);
    place(s, 0.0f, 0.0f, position);
    return s;
}

}  // namespace

sceneExectoy::sceneExectoy() {}

sceneExectoy::~sceneExectoy() { dropTexture(viewport, floorTexture); }

void sceneExectoy::build() {
    const Vector3 origin = {0.0f, 0.0f, 0.0f};

    // Flare image, camera path.
    ORV_scene::build();
    loadPath(*this, cameraPath, PATH_FILE);

    // Floor image.
    floorTexture = loadRegistered(*this, FLOOR_IMAGE);

    // Materials.
    ORV_material metal = makeMaterial({0.2f, 0.2f, 0.2f}, 0.2f);
    metal.setSpecular(1.0f);
    metal.setReflection(0.7f);
    ORV_material purple = makeMaterial({0.3f, 0.2f, 0.6f}, 0.2f);
    purple.setSpecular(1.0f);
    purple.setReflection(0.7f);
    ORV_material floor = makeMaterial({0.2f, 0.2f, 0.2f}, 0.05f);
    floor.setReflection(0.0f);
    floor.setSpecular(0.0f);
    floor.setTexture(floorTexture, FLOOR_TEXTURE_SCALE, FLOOR_TEXTURE_SCALE, 0.0f, 0.0f);
    ORV_material post = makeMaterial({0.6f, 0.2f, 0.3f}, 0.2f);
    post.setSpecular(1.0f);
    post.setReflection(0.7f);

    // The floor: solid y >= 0, facing up.
    ORV_primitivePlane* floorPlane = new ORV_primitivePlane();
    floorPlane->setMaterial(floor);
    floorPlane->castsShadows = false;
    place(floorPlane, 0.0f, 0.0f, origin);
    addPlane(floorPlane);

    // The rotor: two crossed rings, two crossed axles, three balls, chained
    //    into unions that lean to the left.
    ORV_primitiveBase* ringXY =
        objectCreator.createSphereRing(ROTOR_RING_OUTER, ROTOR_RING_INNER, RING_HEIGHT, metal, metal, metal);
    place(ringXY, 0.0f, 0.0f, origin);
    ORV_primitiveBase* ringXZ =
        objectCreator.createSphereRing(ROTOR_RING_OUTER, ROTOR_RING_INNER, RING_HEIGHT, metal, metal, metal);
    place(ringXZ, QUARTER_TURN, 0.0f, origin);
    ORV_primitiveCSGUnion* chain = unite(ringXY, ringXZ);
    ORV_primitiveBase* axleZ =
        objectCreator.createCylinderSegment(AXLE_RADIUS, -SHORT_AXLE_END, SHORT_AXLE_END, metal, metal, metal);
    place(axleZ, 0.0f, 0.0f, origin);
    chain = unite(chain, axleZ);
    ORV_primitiveBase* axleY =
        objectCreator.createCylinderSegment(AXLE_RADIUS, -LONG_AXLE_END, LONG_AXLE_END, metal, metal, metal);
    place(axleY, QUARTER_TURN, 0.0f, origin);
    chain = unite(chain, axleY);
    chain = unite(chain, makeBall(purple, CENTRE_BALL_RADIUS, origin));
    chain = unite(chain, makeBall(purple, END_BALL_RADIUS, {0.0f, 0.0f, -END_BALL_Z}));
    chain = unite(chain, makeBall(purple, END_BALL_RADIUS, {0.0f, 0.0f, END_BALL_Z}));
    rotor = chain;

    // The outer ring around the rotor, whose axle stands at 45 degrees in it.
    ORV_primitiveBase* outerRing =
        objectCreator.createSphereRing(OUTER_RING_OUTER, OUTER_RING_INNER, RING_HEIGHT, metal, metal, metal);
    place(outerRing, 0.0f, 0.0f, origin);
    ORV_primitiveCSGUnion* tilted = unite(rotor, outerRing);
    setIdentity(tilted->orientation);
    tilted->rotateZ(GIMBAL_TILT);
    tilted->applyOrientation();

    // The gimbal: the knob on the rim, bounded by a sphere that is only tested.
    ORV_primitiveSphere* knob = makeBall(metal, KNOB_RADIUS, {0.0f, KNOB_Y, 0.0f});
    gimbal = unite(tilted, knob);
    ORV_primitiveSphere* bound = new ORV_primitiveSphere();
    bound->setRadius(GIMBAL_BOUND_RADIUS);
    place(bound, 0.0f, 0.0f, origin);
    gimbal->boundingSphere = bound;
    addObject(gimbal);

    // The posts, standing from the floor up to height 7.
    for (float x : {-POST_X, POST_X}) {
        ORV_primitiveBase* p = objectCreator.createCylinderSegment(POST_RADIUS, -POST_LENGTH, 0.0f, post, post, post);
        place(p, QUARTER_TURN, 0.0f, {x, 0.0f, 0.0f});
        addObject(p);
    }

    // The rods, reaching inwards from the tops of the posts to the outer ring.
    ORV_primitiveBase* leftRod =
        objectCreator.createCylinderSegment(AXLE_RADIUS, -ROD_LENGTH, 0.0f, metal, metal, metal);
    place(leftRod, 0.0f, QUARTER_TURN, {-ROD_X, GIMBAL_HEIGHT, 0.0f});
    addObject(leftRod);
    ORV_primitiveBase* rightRod =
        objectCreator.createCylinderSegment(AXLE_RADIUS, -ROD_LENGTH, 0.0f, metal, metal, metal);
    place(rightRod, 0.0f, -QUARTER_TURN, {ROD_X, GIMBAL_HEIGHT, 0.0f});
    addObject(rightRod);

    // The light; animate moves it every frame.
    pointLight = makeLight({0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, LIGHT_ATTENUATION, LIGHT_RANGE);
    addLight(pointLight);

    // Initial camera; the orientation stays the identity.
    camera.setPosition({0.0f, -5.0f, -20.0f});
}

void sceneExectoy::animate(int timeMs) {
    const float a = static_cast<float>(timeMs) * MS_TO_SECONDS;

    // The light circles high above the toy.
    pointLight->setPosition(
        {static_cast<float>(LIGHT_SWING * std::sin(static_cast<double>(a))), LIGHT_HEIGHT,
         static_cast<float>(LIGHT_SWING * std::cos(LIGHT_Z_RATE * static_cast<double>(a)) + LIGHT_Z_CENTRE)});

    // The rotor spins about its axle inside the tilted frame of the outer ring.
    setIdentity(rotor->orientation);
    rotor->rotateY(ROTOR_SPIN * a);
    rotor->applyOrientation();

    // The gimbal tips about the rods' axis and hangs between the posts.
    setIdentity(gimbal->orientation);
    gimbal->rotateX(GIMBAL_SWING * a);
    gimbal->position = {0.0f, GIMBAL_HEIGHT, 0.0f};
    gimbal->applyOrientation();

    followPath(cameraPath, timeMs, camera);
}
