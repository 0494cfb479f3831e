// Writes the camera paths of the six scenes into a data directory and checks
// each written file by playing it back through the engine (lib/path_check.h):
//
//   make_paths [--check] <data directory>
//
// With --check it writes nothing and checks the paths already in the
// directory against what this program asks of them.
//
//   12.zdf  intro: a slow orbit round the ring and the figure
//   11.zdf  rarav-ovuvazuzi: round the whole lollipop, up to an overview, down close to the broken ball
//   15.zdf  redud-izud: establishing view of the glass bird's tree, a calm chase round it, a wide view
//   10.zdf  executive-toy: a slow orbit round the toy, over it and in to the gimbal
//   14.zdf  divevaz-odazodi: wide round the rainbow bars above the water, once high over them
//   13.zdf  cliche: down in front of the ball and the sign, round and on behind the ball
//
// The first three are flights, smooth functions of scene time sampled once a
// second into shots; the other three are lists of shots four seconds apart.
// Each path comes with what its check needs: the scene's solids with the
// clearance the eye keeps from them and the subjects that should be in
// frame, and the limits of its motion (every path turns at most 20 degrees
// a second). The scene windows come from the show table. Exit status 1
// when a path cannot be written or breaks a limit.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/vecmath.h"
#include "lib/camera_keys.h"
#include "lib/path_check.h"

namespace {

using camkeys::add;
using camkeys::scaled;
using camkeys::Shot;
using camkeys::sub;
using pathcheck::ALWAYS;
using pathcheck::floorAt;
using pathcheck::moving;
using pathcheck::NEVER;
using pathcheck::PathPlan;
using pathcheck::ring;
using pathcheck::rod;
using pathcheck::sphere;
using pathcheck::still;

constexpr int FLIGHT_SHOT_STEP_MS = 1000;  // a flight becomes one shot per second

// Every path turns at most 20 degrees a second: about one degree a frame at
// the show's 20 frames a second, beyond which a turn judders.
constexpr float MAX_TURN = 20.0f;
const pathcheck::Limits CALM = {0.5f, pathcheck::NO_LIMIT, MAX_TURN};

const Vector3 WORLD_Y = {0.0f, 1.0f, 0.0f};

// ---------------------------------------------------------------------------
// Flights.

struct View {
    Vector3 eye, target;
    float roll;
};

// The view at scene time seconds of a scene window windowSeconds long.
using Flight = View (*)(float seconds, float windowSeconds);

float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
// 0 before e0, 1 after e1, a smooth S in between (zero slope at both ends).
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
float mix(float a, float b, float w) { return a + (b - a) * w; }
Vector3 mix(const Vector3& a, const Vector3& b, float w) { return add(a, scaled(sub(b, a), w)); }
// Eye on a circle round the y axis through centre: azimuth a (0 is +z), horizontal radius r, height y.
Vector3 orbitEye(const Vector3& centre, float a, float r, float y) {
    return {centre.x + r * std::sin(a), y, centre.z + r * std::cos(a)};
}

// Intro backdrop: ring of radius 4 and the figure in the plane y = 0.
// Starts at the scene's first camera (-4, -2, -8) looking at the middle,
// orbits a good third of the way round while coming closer and higher for
// the title, and moves out again for the fade.
View introFlight(float s, float windowSeconds) {
    const float u = s / windowSeconds;
    const float bulge = std::sin(HALF_TURN * u);  // 0 at both ends, 1 in the middle
    const float a0 = std::atan2(-4.0f, -8.0f);    // azimuth of (-4, -8)
    const float azimuth = a0 - 2.4f * smooth(0.0f, 1.0f, u) - 0.25f * u;
    const float radius = std::sqrt(80.0f) - 1.5f * bulge;
    const float height = -2.0f - 3.4f * bulge;
    View v;
    v.eye = orbitEye({0, 0, 0}, azimuth, radius, height);
    v.target = {0.0f, 0.3f * bulge, 0.0f};
    v.roll = 8.0f * std::sin(2.0f * HALF_TURN * u);
    return v;
}

std::vector<Vector3> introRingPoints() {
    std::vector<Vector3> points;
    for (int i = 0; i < 100; i += 5) {
        const float a = static_cast<float>(i) * 0.01f * 2.0f * HALF_TURN;
        points.push_back({4.0f * std::sin(a), 0.0f, 4.0f * std::cos(a)});
    }
    return points;
}

// Nothing to run into but the ring of small spheres and the spinning figure
// (its joints reach 2.53 from the middle); the figure's swept extent must
// stay on screen, the ring should.
PathPlan introPlan() {
    return {"intro",
            "12.zdf",
            {ring("ring", {0, 0, 0}, WORLD_Y, 4.0f, 0.15f, 1.0f), sphere("figure", {0, 0, 0}, 2.55f, 1.0f)},
            {{"figure", still({{0, 0, 2.2f}, {0, 0, -2.2f}, {1.4f, 0, 0}, {-1.4f, 0, 0}, {0, -1.4f, 0}}), 1.0f, 1.0f,
              ALWAYS},
             {"ring", still(introRingPoints()), 1.0f, 1.0f, NEVER}},
            CALM,
            {}};
}

// Rarav Ovuvazuzi: floor y = 2, lollipop stick along z at y about 1.25, ball
// pieces round (0, 0.7, 4) and (-2, 0.7, 4). Starts from the scene's first
// camera side far enough out for the whole lollipop, stick end and both
// pieces, circles it while rising to an overview of the lollipop and the
// floor, and comes down close round the broken ball on the far side.
const Vector3 BALL_VIEW = {-0.9f, 0.8f, 3.9f};                     // between the two pieces
const Vector3 WHOLE_VIEW = {-0.7f, 1.0f, 1.6f};                    // the stick and the ball together
constexpr float RARAV_CLOSE_FROM = 21.0f, RARAV_CLOSE_IN = 34.0f;  // s: from the whole lollipop in to the ball

View raravOvuvazuziFlight(float s, float windowSeconds) {
    const float u = s / windowSeconds;
    const float close = smooth(RARAV_CLOSE_FROM, RARAV_CLOSE_IN, s);  // 0 the whole lollipop, 1 the ball
    const float high = std::pow(std::sin(HALF_TURN * smooth(8.0f, 30.0f, s)), 2.0f);  // the overview
    const Vector3 centre = mix(WHOLE_VIEW, BALL_VIEW, close);
    const float a0 = std::atan2(-2.27275f - WHOLE_VIEW.x, -0.436177f - WHOLE_VIEW.z);  // first camera's side
    const float azimuth = a0 - 4.2f * u;
    const float radius = mix(10.5f, 5.0f, close) + 1.0f * high;
    const float height = mix(-1.5f, -0.6f, close) - 2.5f * high;
    View v;
    v.eye = orbitEye(centre, azimuth, radius, height);
    v.target = centre;
    v.roll = 0.0f;
    return v;
}

// The stick's lower end (a disc of radius 0.3 round the end of its axis),
// the far sides of both ball pieces and the ball's top.
const Vector3 STICK_END = {0.0f, 1.668f, -2.971f};
constexpr float STICK_RADIUS = 0.3f;

std::vector<Vector3> lollipopExtent() {
    std::vector<Vector3> points = pathcheck::sphereExtent(STICK_END, STICK_RADIUS);
    points.insert(points.end(), {{1.3f, 0.7f, 4}, {-3, 1.5f, 4.5f}, {0, 0.7f, 5.3f}, {0, -0.6f, 4}});
    return points;
}

// The whole lollipop, stick end included, stays in frame until the camera
// comes in to the ball; the close view of the broken ball may cut it.
constexpr int LOLLIPOP_WHOLE_UNTIL_MS = static_cast<int>(RARAV_CLOSE_FROM * pathcheck::MS_PER_SECOND);

PathPlan raravOvuvazuziPlan() {
    return {"rarav-ovuvazuzi",
            "11.zdf",
            {floorAt("floor", 2.0f, 0.6f), sphere("right ball piece", {0, 0.7f, 4}, 1.3f, 0.6f),
             sphere("left ball piece", {-2, 0.7f, 4}, 1.3f, 0.6f),
             rod("stick", {0, 1.668f, -2.971f}, {0, 0.832f, 2.971f}, 0.3f, 0.6f)},
            {{"ball", still({{0, 0.7f, 4}, {-2, 0.7f, 4}}), 1.0f, 1.0f, ALWAYS},
             {"lollipop", still(lollipopExtent()), 1.0f, 1.0f, {0, LOLLIPOP_WHOLE_UNTIL_MS}}},
            CALM,
            {}};
}

// Redud Izud: floor y = 5, the tree's trunk of radius 1.5 up to y = -5, its
// crown of four balls of radius 4 between y = -16 and -4, the glass bird on
// a circle of radius 8 (azimuth 0.6 rad/s from +z, y between -3 and 3).
constexpr float BIRD_RATE = 0.6f;  // radians per second

Vector3 birdAt(float s) {
    const float b = BIRD_RATE * s;
    return {8.0f * std::sin(b), 3.0f * std::sin(0.4f * s), 8.0f * std::cos(b)};
}

// The integral of smooth(e0, e1, x) from before e0 up to x.
float smoothIntegral(float e0, float e1, float x) {
    if (x <= e0) return 0.0f;
    const float w = e1 - e0;
    if (x >= e1) return 0.5f * w + (x - e1);
    const float t = (x - e0) / w;
    return w * (t * t * t - 0.5f * t * t * t * t);
}

// One movement of the flight: the eye circles the tree at rate (radians a
// second) on a circle of radius and height; it looks at the point share of
// the way from (0, anchorY, 0) to the bird.
struct Movement {
    float rate, radius, height, anchorY, share;
};

// The establishing view from the front, the chase and the wide view to
// close, and the times (s) of the blends between them. A camera that kept
// pace with the bird would turn with it at 34 degrees a second; the chase
// goes round at 0.24 rad/s (14 degrees a second) and follows the bird with
// half its aim, so the view turns at most 18 degrees a second and the eye
// moves at most 4.4 units a second, while the bird pulls ahead, goes round
// behind the tree and comes past the camera again at 11 units.
constexpr Movement REDUD_FRONT = {0.03f, 25.0f, -4.0f, -2.0f, 0.3f};
constexpr Movement REDUD_CHASE = {0.24f, 16.0f, -4.0f, 1.0f, 0.5f};
constexpr Movement REDUD_CLOSE = {0.1f, 24.0f, -7.0f, -2.0f, 0.35f};
constexpr float REDUD_CHASE_FROM = 6.0f, REDUD_CHASE_IN = 12.0f;
// The front view starts on the side of the scene's first camera (-z), a
// little off the line through the trunk to where the bird starts.
constexpr float REDUD_START_AZIMUTH = HALF_TURN - 0.15f;
constexpr float REDUD_CLOSE_FROM = 26.0f, REDUD_CLOSE_IN = 31.0f;

View redudIzudFlight(float s, float /*windowSeconds*/) {
    // Three movements: the establishing view from the front (the side of the
    // scene's first camera), a chase round the tree outside the bird's
    // circle, looking down on the bird so that the floor shows through the
    // glass, and a wide view to close. Every quantity blends between the
    // movements; the azimuth is the integral of the blended rate, so the eye
    // never jumps ahead or cuts across the circle.
    const float in = smooth(REDUD_CHASE_FROM, REDUD_CHASE_IN, s);
    const float out = smooth(REDUD_CLOSE_FROM, REDUD_CLOSE_IN, s);
    const auto blend = [in, out](float front, float chase, float close) {
        return mix(mix(front, chase, in), close, out);
    };
    const float azimuth = REDUD_START_AZIMUTH + REDUD_FRONT.rate * s +
                          (REDUD_CHASE.rate - REDUD_FRONT.rate) * smoothIntegral(REDUD_CHASE_FROM, REDUD_CHASE_IN, s) +
                          (REDUD_CLOSE.rate - REDUD_CHASE.rate) * smoothIntegral(REDUD_CLOSE_FROM, REDUD_CLOSE_IN, s);
    const float radius = blend(REDUD_FRONT.radius, REDUD_CHASE.radius, REDUD_CLOSE.radius);
    const float height = blend(REDUD_FRONT.height, REDUD_CHASE.height, REDUD_CLOSE.height);
    const Vector3 anchor = {0.0f, blend(REDUD_FRONT.anchorY, REDUD_CHASE.anchorY, REDUD_CLOSE.anchorY), 0.0f};
    const float share = blend(REDUD_FRONT.share, REDUD_CHASE.share, REDUD_CLOSE.share);
    View v;
    v.eye = orbitEye({0, 0, 0}, azimuth, radius, height);
    v.target = mix(anchor, birdAt(s), share);
    v.roll = 0.0f;
    return v;
}

// The bird as the scene poses it: its heading turns local -x along the
// flight, the wings beat +-36 degrees about their rest angles.
constexpr float WING_SWING = 0.6283185f;  // radians

Vector3 birdPlaced(const Vector3& local, float s) {
    const float b = BIRD_RATE * s;
    return add(transform(rotationY(HALF_TURN - b), local), birdAt(s));
}

// A point of a wing (its half disc of radius 0.7, y < 0 in the wing's frame)
// in the bird's frame at scene time s; side -1 is the left wing, +1 the right.
Vector3 wingPoint(const Vector3& point, float side, float s) {
    const float angle = side * (QUARTER_TURN - std::sin(2.0f * s) * WING_SWING);
    return add(transform(rotationX(angle), point), {0.0f, -0.3f, 0.8f * side});
}

// The bird's outline at scene time s: the ends of the body's and the head's
// axes, the beak's tip, and the rim of each wing's half disc (front, back,
// tip and the two between) as the wing beats.
std::vector<Vector3> birdOutline(float s) {
    std::vector<Vector3> local = pathcheck::sphereExtent({0, 0, 0}, 1.0f);
    const std::vector<Vector3> head = pathcheck::sphereExtent({-1.1f, -1.0f, 0}, 0.7f);
    local.insert(local.end(), head.begin(), head.end());
    local.push_back({-2.06f, -1.0f, 0});
    const float r = 0.7f, d = 0.495f;
    for (float side : {-1.0f, 1.0f})
        for (const Vector3& p :
             {Vector3{r, 0, 0}, Vector3{-r, 0, 0}, Vector3{0, -r, 0}, Vector3{d, -d, 0}, Vector3{-d, -d, 0}})
            local.push_back(wingPoint(p, side, s));
    std::vector<Vector3> world;
    for (const Vector3& p : local) world.push_back(birdPlaced(p, s));
    return world;
}

// The eye moves at most 6 units a second, a little faster than the bird
// flies (4.8), so that the bird stays readable.
const pathcheck::Limits REDUD_IZUD_LIMITS = {0.5f, 6.0f, MAX_TURN};

// The bird counts as a solid with room for its wings.
PathPlan redudIzudPlan() {
    return {"redud-izud",
            "15.zdf",
            {floorAt("floor", 5.0f, 1.0f), sphere("crown +x", {2.5f, -8, -2.5f}, 4, 1.0f),
             sphere("crown -x", {-2.5f, -8, -2.5f}, 4, 1.0f), sphere("crown +z", {0, -8, 2.5f}, 4, 1.0f),
             sphere("crown top", {0, -12, 0}, 4, 1.0f), rod("trunk", {0, -5, 0}, {0, 5, 0}, 1.5f, 1.0f),
             sphere("bird", {0, 0, 0}, 2.0f, 1.0f, birdAt)},
            {{"trunk", still({{0, 0, 0}}), 1.0f, 1.0f, ALWAYS},
             {"tree", still({{0, 4.9f, 0}, {0, -15, 0}, {5.5f, -8, 0}, {-5.5f, -8, 0}}), 1.0f, 1.0f, NEVER},
             {"bird", birdOutline, 1.0f, 1.0f, ALWAYS}},
            REDUD_IZUD_LIMITS,
            {}};
}

// ---------------------------------------------------------------------------
// Shot lists.

// A shot on a circle around a centre: azimuth 0 looks along +z from the -z
// side, positive azimuth swings the eye towards +x.
Shot orbitShot(int arrivalMs, const Vector3& centre, float radius, float azimuthDegrees, float eyeY,
               const Vector3& target) {
    const float a = azimuthDegrees * camkeys::PATH_DEG_TO_RAD;
    const Vector3 eye = {centre.x + radius * std::sin(a), eyeY, centre.z - radius * std::cos(a)};
    return {eye, target, 0.0f, arrivalMs};
}

// Executive Toy: a slow orbit round the toy, rising over it, circling
// behind it low and closing in on the gimbal.
const Vector3 TOY = {0.0f, -6.5f, 0.0f};  // the gimbal's centre

std::vector<Shot> executiveToyShots() {
    const Vector3 aim = {0.0f, -6.0f, 0.0f};
    return {
        orbitShot(0, TOY, 21.0f, -15.0f, -4.0f, aim),     orbitShot(4000, TOY, 19.0f, 10.0f, -6.0f, aim),
        orbitShot(8000, TOY, 17.0f, 35.0f, -10.0f, TOY),  orbitShot(12000, TOY, 16.5f, 60.0f, -14.0f, TOY),
        orbitShot(16000, TOY, 16.5f, 92.0f, -13.0f, TOY), orbitShot(20000, TOY, 17.0f, 125.0f, -9.0f, TOY),
        orbitShot(24000, TOY, 19.0f, 158.0f, -4.5f, aim), orbitShot(28000, TOY, 17.0f, 190.0f, -3.0f, aim),
        orbitShot(32000, TOY, 15.5f, 220.0f, -6.5f, TOY), orbitShot(36000, TOY, 16.0f, 250.0f, -9.0f, TOY),
        orbitShot(40000, TOY, 16.0f, 278.0f, -8.0f, TOY),
    };
}

// The floor at y = 0; the gimbal inside its bounding sphere of radius 6.1,
// kept 3 away so that the whole toy fits the view; the posts from the floor
// to height 7 at x = +-6.3 and the rods from their tops in to the outer ring.
PathPlan executiveToyPlan() {
    return {"executive-toy",
            "10.zdf",
            {floorAt("floor", 0.0f, 0.5f), sphere("gimbal", TOY, 6.1f, 3.0f),
             rod("left post", {-6.3f, 0, 0}, {-6.3f, -7, 0}, 0.5f, 0.5f),
             rod("right post", {6.3f, 0, 0}, {6.3f, -7, 0}, 0.5f, 0.5f),
             rod("left rod", {-6.8f, -6.5f, 0}, {-5.3f, -6.5f, 0}, 0.1f, 0.5f),
             rod("right rod", {6.8f, -6.5f, 0}, {5.3f, -6.5f, 0}, 0.1f, 0.5f)},
            {{"toy", still({TOY}), 0.5f, 0.5f, ALWAYS}},
            CALM,
            {}};
}

// Divevaz Odazodi: far enough out and low enough that the rippled
// reflection of the bars shows under them, rising once to look down on the
// bars and their shadow, then skimming the water again.
const Vector3 BARS = {0.0f, -7.0f, 0.0f};  // the middle of the turning bars

std::vector<Shot> divevazOdazodiShots() {
    const Vector3 low = {0.0f, -4.5f, 0.0f};
    const Vector3 mid = {0.0f, -5.0f, 0.0f};
    return {
        orbitShot(0, BARS, 28.0f, 0.0f, -3.0f, low),        orbitShot(4000, BARS, 27.0f, 22.0f, -2.5f, low),
        orbitShot(8000, BARS, 26.0f, 48.0f, -4.0f, low),    orbitShot(12000, BARS, 27.0f, 76.0f, -7.5f, mid),
        orbitShot(16000, BARS, 29.0f, 104.0f, -11.0f, mid), orbitShot(20000, BARS, 28.0f, 132.0f, -10.0f, mid),
        orbitShot(24000, BARS, 26.0f, 160.0f, -6.0f, low),  orbitShot(28000, BARS, 25.0f, 188.0f, -2.0f, low),
        orbitShot(32000, BARS, 26.0f, 216.0f, -2.5f, low),  orbitShot(36000, BARS, 28.0f, 244.0f, -4.5f, low),
        orbitShot(40000, BARS, 29.0f, 270.0f, -6.0f, mid),
    };
}

// The water at y = 0; the bars (length 14, radius 1) turn inside a sphere
// of radius 7.08 round their middle.
PathPlan divevazOdazodiPlan() {
    return {"divevaz-odazodi",
            "14.zdf",
            {floorAt("water", 0.0f, 1.0f), sphere("bars", BARS, 7.08f, 2.0f)},
            {{"bars", still({BARS}), 0.5f, 0.5f, ALWAYS}},
            CALM,
            {}};
}

// Cliche: from the opening view down to the floor in front of the ball and
// the sign, far enough back to keep both whole in frame while the ball's
// mouth and tongue face the sign's picture, then up and round to the side
// of the picture and on behind the ball, higher and calmer while the
// credits run.
std::vector<Shot> clicheShots() {
    const Vector3 pair = {1.3f, 0.0f, 0.0f};  // between the ball and the sign
    return {
        {{-2.0f, -1.0f, -6.5f}, {1.2f, -0.1f, 0.0f}, 0.0f, 0},
        {{0.0f, -0.2f, -6.6f}, {1.3f, 0.1f, 0.0f}, 0.0f, 4000},
        {{1.8f, 0.6f, -6.6f}, {1.5f, 0.2f, 0.0f}, 0.0f, 8000},
        {{2.3f, 0.7f, -6.2f}, {1.6f, 0.2f, 0.0f}, 0.0f, 12000},
        {{0.6f, -0.6f, -6.2f}, {1.4f, 0.0f, 0.0f}, 0.0f, 16000},
        {{-2.6f, -1.8f, -4.6f}, pair, 0.0f, 20000},
        {{-5.0f, -2.5f, -2.2f}, pair, 0.0f, 24000},
        {{-5.6f, -3.0f, 1.6f}, pair, 0.0f, 28000},
        {{-3.8f, -3.5f, 5.0f}, pair, 0.0f, 32000},
        {{-0.8f, -4.0f, 7.0f}, pair, 0.0f, 36000},
        {{2.2f, -4.0f, 7.6f}, pair, 0.0f, 40000},
    };
}

// The sign's board: a plate 1.7 square at x = 3.87 whose corners the sphere
// of radius 1.1 round (3.8, 0, 0) rounds off; the outline of its face to
// the ball. It is the subject with the ball from 1.2 s to 18.6 s.
std::vector<Vector3> signExtent() {
    constexpr float FACE_X = 3.845f, HALF = 0.85f, CORNER = 0.776f;
    return {{FACE_X, HALF, 0},        {FACE_X, -HALF, 0},        {FACE_X, 0, HALF},         {FACE_X, 0, -HALF},
            {FACE_X, CORNER, CORNER}, {FACE_X, CORNER, -CORNER}, {FACE_X, -CORNER, CORNER}, {FACE_X, -CORNER, -CORNER}};
}
constexpr int SIGN_FROM_MS = 1200;
constexpr int SIGN_TO_MS = 18600;

// The ball bobs 0.3 up and down at 2 rad/s about the middle.
constexpr float BALL_RADIUS = 1.0f;
Vector3 clicheBob(float s) { return {0.0f, 0.3f * std::sin(2.0f * s), 0.0f}; }

// The floor at y = 2; the ball with its rings and crescent inside a sphere
// of radius 1.45, bobbing; the sign's post from the floor to y = -1 at
// x = 4 and its board inside a sphere of radius 1.1.
PathPlan clichePlan() {
    return {"cliche",
            "13.zdf",
            {floorAt("floor", 2.0f, 0.8f), sphere("ball", {0, 0, 0}, 1.45f, 1.25f, clicheBob),
             rod("post", {4.0f, 2.0f, 0}, {4.0f, -1.0f, 0}, 0.1f, 0.5f), sphere("sign", {3.8f, 0, 0}, 1.1f, 0.5f)},
            {{"ball", moving(pathcheck::sphereExtent({0, 0, 0}, BALL_RADIUS), clicheBob), 1.0f, 1.0f, ALWAYS},
             {"sign", still(signExtent()), 1.0f, 1.0f, {SIGN_FROM_MS, SIGN_TO_MS}}},
            CALM,
            {}};
}

// ---------------------------------------------------------------------------

struct AuthoredPath {
    PathPlan plan;
    std::vector<Shot> shots;
};

// A flight sampled into shots over its scene's window; the check measures
// the playback's drift from the flight.
AuthoredPath fromFlight(PathPlan plan, Flight flight) {
    const int windowMs = pathcheck::windowOf(plan.key);
    const float windowSeconds = static_cast<float>(windowMs) * MS_TO_SECONDS;
    std::vector<Shot> shots;
    for (int t = 0; t <= windowMs; t += FLIGHT_SHOT_STEP_MS) {
        const View v = flight(static_cast<float>(t) * MS_TO_SECONDS, windowSeconds);
        shots.push_back({v.eye, v.target, v.roll, t});
    }
    plan.authoredEye = [flight, windowSeconds](float s) { return flight(s, windowSeconds).eye; };
    return {std::move(plan), std::move(shots)};
}

}  // namespace

int main(int argc, char** argv) {
    const bool checkOnly = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !checkOnly) {
        std::fprintf(stderr, "usage: %s [--check] <data directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const std::string prefix = dir + "/";

    const AuthoredPath paths[] = {
        fromFlight(introPlan(), introFlight),          fromFlight(raravOvuvazuziPlan(), raravOvuvazuziFlight),
        fromFlight(redudIzudPlan(), redudIzudFlight),  {executiveToyPlan(), executiveToyShots()},
        {divevazOdazodiPlan(), divevazOdazodiShots()}, {clichePlan(), clicheShots()},
    };
    bool ok = true;
    for (const AuthoredPath& path : paths) {
        if (pathcheck::windowOf(path.plan.key) < 0) {
            std::fprintf(stderr, "%s: no such scene in the show table\n", path.plan.key);
            return 1;
        }
        if (!checkOnly && !camkeys::writePath(path.shots, prefix.c_str(), path.plan.file)) return 1;
        ok = pathcheck::checkFile(dir, path.plan) && ok;
    }
    return ok ? 0 : 1;
}
