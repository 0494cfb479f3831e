// Writes the camera paths of three scenes into a data directory and checks
// them by playing them back through the engine:
//
//   make_paths_a <data directory>
//
//   12.zdf  the intro backdrop: a slow orbit round the ring and the figure
//   11.zdf  the lollipop: close round the broken ball, up to an overview, down again
//   15.zdf  the glass bird: establishing view, a chase behind the bird, a high view
//
// Each flight is a smooth function of scene time, sampled once a second into
// shots. The check evaluates the written file at every 10 ms of the scene's
// window and reports clearance from the solids, speed and framing; it fails
// (exit status 1) when the camera comes too close to a solid or loses a
// subject that must stay on screen.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/camera_keys.h"

namespace {

using camkeys::add;
using camkeys::length;
using camkeys::scaled;
using camkeys::sub;

constexpr float PI = 3.14159265f;
constexpr int SHOT_STEP_MS = 1000;  // one shot per second of the window
constexpr int CHECK_STEP_MS = 10;   // playback step of the check

struct View {
    Vector3 eye, target;
    float roll;
};

float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
// 0 before e0, 1 after e1, a smooth S in between (zero slope at both ends).
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
float mix(float a, float b, float w) { return a + (b - a) * w; }
Vector3 mix(const Vector3& a, const Vector3& b, float w) { return add(a, scaled(sub(b, a), w)); }
// Eye on a circle round the y axis through centre: azimuth a (0 is +z), horizontal radius r, height y.
Vector3 orbit(const Vector3& centre, float a, float r, float y) {
    return {centre.x + r * std::sin(a), y, centre.z + r * std::cos(a)};
}

// ---------------------------------------------------------------------------
// Intro backdrop (38 s): ring of radius 4 and the figure in the plane y = 0.
// Starts at the scene's first camera (-4, -2, -8) looking at the middle,
// orbits a good third of the way round while coming closer and higher for
// the title, and moves out again for the fade.
constexpr float INTRO_SECONDS = 38.0f;

View introFlight(float s) {
    const float u = s / INTRO_SECONDS;
    const float bulge = std::sin(PI * u);       // 0 at both ends, 1 in the middle
    const float a0 = std::atan2(-4.0f, -8.0f);  // azimuth of (-4, -8)
    const float azimuth = a0 - 2.4f * smooth(0.0f, 1.0f, u) - 0.25f * u;
    const float radius = std::sqrt(80.0f) - 1.5f * bulge;
    const float height = -2.0f - 3.4f * bulge;
    View v;
    v.eye = orbit({0, 0, 0}, azimuth, radius, height);
    v.target = {0.0f, 0.3f * bulge, 0.0f};
    v.roll = 8.0f * std::sin(2.0f * PI * u);
    return v;
}

// ---------------------------------------------------------------------------
// Lollipop (37 s): floor y = 2, stick along z at y about 1.25, ball pieces
// round (0, 0.7, 4) and (-2, 0.7, 4). Starts close to the ball from the
// scene's first camera side, circles it, pulls up and back for the whole
// lollipop and the floor, comes down again on the far side.
constexpr float LOLLIPOP_SECONDS = 37.0f;
const Vector3 BALL_VIEW = {-0.9f, 0.8f, 3.9f};   // between the two pieces
const Vector3 WHOLE_VIEW = {-0.7f, 1.0f, 1.6f};  // the stick and the ball together

View lollipopFlight(float s) {
    const float u = s / LOLLIPOP_SECONDS;
    const float wide = std::pow(std::sin(PI * u), 2.0f);  // 0 close, 1 overview
    const Vector3 centre = mix(BALL_VIEW, WHOLE_VIEW, wide);
    const float a0 = std::atan2(-2.27275f - BALL_VIEW.x, -0.436177f - BALL_VIEW.z);  // first camera's side
    const float azimuth = a0 - 4.2f * u;
    const float radius = mix(mix(4.6f, 6.5f, u), 8.5f, wide);
    const float height = mix(-0.5f, -4.2f, wide);
    View v;
    v.eye = orbit(centre, azimuth, radius, height);
    v.target = centre;
    v.roll = 0.0f;
    return v;
}

// ---------------------------------------------------------------------------
// Glass bird (37 s): floor y = 5, column of radius 1.5 up to y = -5, crown of
// four balls of radius 4 between y = -16 and -4, the bird on a circle of
// radius 8 (azimuth 0.6 rad/s from +z, y between -3 and 3).
constexpr float BIRD_SECONDS = 37.0f;
constexpr float BIRD_RATE = 0.6f;  // radians per second

Vector3 birdAt(float s) {
    const float b = BIRD_RATE * s;
    return {8.0f * std::sin(b), 3.0f * std::sin(0.4f * s), 8.0f * std::cos(b)};
}

View birdFlight(float s) {
    // Three movements: the establishing view from the front (the side of the
    // scene's first camera), a chase outside the bird's circle, trailing it
    // and looking down on it so that the floor shows through the glass, and
    // a wide view to close. Azimuth, radius and height blend between them,
    // so the eye never cuts across the circle.
    const float intoChase = smooth(5.0f, 12.0f, s);
    const float outOfChase = smooth(24.0f, 31.0f, s);
    const float chase = intoChase * (1.0f - outOfChase);
    const float frontAzimuth = PI + 0.04f * s;
    const float chaseAzimuth = BIRD_RATE * s - 0.7f;
    const float closeAzimuth = BIRD_RATE * 27.0f - 0.7f + 0.15f * (s - 27.0f);
    float azimuth = mix(frontAzimuth, chaseAzimuth, intoChase);
    azimuth = mix(azimuth, closeAzimuth, outOfChase);
    const float radius = mix(mix(24.0f, 15.0f, intoChase), 23.0f, outOfChase);
    const float height = mix(mix(-5.0f, -7.5f, intoChase), -8.0f, outOfChase);

    const Vector3 bird = birdAt(s);
    const Vector3 chaseTarget = mix(Vector3{0.0f, -2.0f, 0.0f}, bird, 0.6f);
    Vector3 target = mix(Vector3{0.0f, -5.0f, 0.0f}, chaseTarget, intoChase);
    target = mix(target, Vector3{0.0f, -4.0f, 0.0f}, outOfChase);
    View v;
    v.eye = orbit({0, 0, 0}, azimuth, radius, height);
    v.target = target;
    v.roll = 4.0f * chase * std::sin(BIRD_RATE * s);
    return v;
}

// ---------------------------------------------------------------------------
// The check.

// Solids the eye must keep away from: spheres, finite cylinders (segment with
// radius) and floors (the solid below a height).
struct Sphere {
    Vector3 centre;
    float radius;
};
struct Rod {
    Vector3 a, b;
    float radius;
};

struct Stage {
    const char* name;
    const char* file;
    int windowMs;
    View (*flight)(float seconds);
    float floorY;  // the eye stays above (y less than) this
    std::vector<Sphere> spheres;
    std::vector<Rod> rods;
    std::vector<Vector3> mustSee;     // on screen throughout
    std::vector<Vector3> shouldSee;   // counted: share of these on screen
    Vector3 (*mover)(float seconds);  // a moving subject (may be null)
    float margin;                     // smallest clearance accepted
};

float distanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = sub(b, a);
    float t = camkeys::dot(sub(p, a), ab) / camkeys::dot(ab, ab);
    t = clamp01(t);
    return length(sub(p, add(a, scaled(ab, t))));
}

std::vector<camkeys::Shot> shotsOf(const Stage& stage) {
    std::vector<camkeys::Shot> shots;
    for (int t = 0; t <= stage.windowMs; t += SHOT_STEP_MS) {
        const View v = stage.flight(static_cast<float>(t) * 0.001f);
        shots.push_back({v.eye, v.target, v.roll, t});
    }
    return shots;
}

// Plays the written file back and reports; false when a limit is broken.
bool check(const Stage& stage, const std::string& dir) {
    CameraPath path;
    if (!path.load(dir.c_str(), stage.file)) {
        std::fprintf(stderr, "%s: cannot read back %s\n", stage.name, stage.file);
        return false;
    }
    path.computeTangents();

    float minClearance = 1e9f, maxSpeed = 0.0f, maxTurn = 0.0f, minShare = 1.0f;
    float moverSeen = 0.0f, samples = 0.0f, maxDrift = 0.0f;
    int lostAt = -1;
    camkeys::Pose previous = camkeys::poseAt(path, 1);
    for (int t = 1; t <= stage.windowMs; t += CHECK_STEP_MS) {
        const camkeys::Pose pose = camkeys::poseAt(path, t);
        const Vector3& eye = pose.position;
        // Clearance.
        float clearance = stage.floorY - eye.y;
        for (const Sphere& s : stage.spheres) clearance = std::fmin(clearance, length(sub(eye, s.centre)) - s.radius);
        for (const Rod& r : stage.rods) clearance = std::fmin(clearance, distanceToSegment(eye, r.a, r.b) - r.radius);
        if (stage.mover != nullptr) clearance = std::fmin(clearance, length(sub(eye, stage.mover(t * 0.001f))) - 2.0f);
        minClearance = std::fmin(minClearance, clearance);
        // Motion between playback steps.
        const float step = length(sub(eye, previous.position));
        maxSpeed = std::fmax(maxSpeed, step * 1000.0f / CHECK_STEP_MS);
        const Vector3 f0 = {previous.matrix.m[2], previous.matrix.m[5], previous.matrix.m[8]};
        const Vector3 f1 = {pose.matrix.m[2], pose.matrix.m[5], pose.matrix.m[8]};
        const float turn = std::acos(std::fmin(1.0f, camkeys::dot(f0, f1))) * 180.0f / PI;
        maxTurn = std::fmax(maxTurn, turn * 1000.0f / CHECK_STEP_MS);
        previous = pose;
        // Distance of the played-back eye from the authored flight.
        maxDrift = std::fmax(maxDrift, length(sub(eye, stage.flight(t * 0.001f).eye)));
        // Framing.
        for (const Vector3& p : stage.mustSee)
            if (!camkeys::project(pose, p).visible() && lostAt < 0) lostAt = t;
        if (!stage.shouldSee.empty()) {
            int seen = 0;
            for (const Vector3& p : stage.shouldSee) seen += camkeys::project(pose, p).visible() ? 1 : 0;
            minShare = std::fmin(minShare, static_cast<float>(seen) / stage.shouldSee.size());
        }
        if (stage.mover != nullptr && camkeys::project(pose, stage.mover(t * 0.001f)).visible()) moverSeen += 1.0f;
        samples += 1.0f;
    }

    std::printf(
        "%-9s %s: %d keys, clearance >= %.2f, speed <= %.1f units/s, turn <= %.0f deg/s, "
        "drift <= %.3f, share on screen >= %.0f%%",
        stage.name, stage.file, path.count, minClearance, maxSpeed, maxTurn, maxDrift, minShare * 100.0f);
    if (stage.mover != nullptr) std::printf(", bird on screen %.0f%%", moverSeen / samples * 100.0f);
    std::printf("\n");
    bool ok = true;
    if (minClearance < stage.margin) {
        std::fprintf(stderr, "%s: the eye comes within %.2f of a solid\n", stage.name, minClearance);
        ok = false;
    }
    if (lostAt >= 0) {
        std::fprintf(stderr, "%s: a subject leaves the screen at %d ms\n", stage.name, lostAt);
        ok = false;
    }
    return ok;
}

std::vector<Vector3> ringPoints() {
    std::vector<Vector3> points;
    for (int i = 0; i < 100; i += 5) {
        const float a = static_cast<float>(i) * 0.01f * 2.0f * PI;
        points.push_back({4.0f * std::sin(a), 0.0f, 4.0f * std::cos(a)});
    }
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paths_a <data directory>\n");
        return 2;
    }
    const std::string dir = argv[1];

    std::vector<Stage> stages;
    // Intro: nothing to run into (no floor); the figure's swept extent and the ring must show.
    stages.push_back({"intro",
                      "12.zdf",
                      38000,
                      introFlight,
                      1e9f,
                      {{{0, 0, 0}, 4.5f}},
                      {},
                      {{0, 0, 2.2f}, {0, 0, -2.2f}, {1.4f, 0, 0}, {-1.4f, 0, 0}, {0, -1.4f, 0}},
                      ringPoints(),
                      nullptr,
                      1.0f});
    // Lollipop: the floor, the stick and the two ball pieces.
    stages.push_back({"lollipop",
                      "11.zdf",
                      37000,
                      lollipopFlight,
                      2.0f,
                      {{{0, 0.7f, 4}, 1.3f}, {{-2, 0.7f, 4}, 1.3f}},
                      {{{0, 1.668f, -2.971f}, {0, 0.832f, 2.971f}, 0.3f}},
                      {{0, 0.7f, 4}, {-2, 0.7f, 4}},
                      {{0, 1.6f, -2.9f}, {0, 1.25f, 0}, {1.3f, 0.7f, 4}, {-3, 1.5f, 4.5f}, {0, 0.7f, 5.3f}},
                      nullptr,
                      0.6f});
    // Glass bird: floor, column, crown; the bird is a moving solid.
    stages.push_back({"bird",
                      "15.zdf",
                      37000,
                      birdFlight,
                      5.0f,
                      {{{2.5f, -8, -2.5f}, 4}, {{-2.5f, -8, -2.5f}, 4}, {{0, -8, 2.5f}, 4}, {{0, -12, 0}, 4}},
                      {{{0, -5, 0}, {0, 5, 0}, 1.5f}},
                      {{0, 0, 0}},
                      {{0, 4.9f, 0}, {0, -15, 0}, {5.5f, -8, 0}, {-5.5f, -8, 0}},
                      birdAt,
                      1.0f});

    bool ok = true;
    for (const Stage& stage : stages) {
        const std::string slashDir = dir + "/";
        if (!camkeys::writePath(shotsOf(stage), slashDir.c_str(), stage.file)) return 1;
        ok = check(stage, dir) && ok;
    }
    return ok ? 0 : 1;
}
