// The check of a written camera path: plays the path back through the engine
// every STEP_MS over its scene's window (from the show table) and measures
// what a path author needs: how fast the camera turns and moves, how close
// the eye comes to each solid, how upright the view stays and when each
// subject is out of frame. Then it holds those figures against the limits of
// the path: the clearance each solid asks for, the subjects that must stay
// in frame (over the whole window or a part of it), the least uprightness
// and, where set, the largest speed and turn.
//
// A path is described by a PathPlan: its solids (floors, spheres, rods and
// rings, any of them moving), its subjects (each declared by points on its
// outline, moved and turned with it; in frame when all of them are inside a
// box on the screen) and its limits.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/vecmath.h"
#include "show/show_table.h"
#include "tools/lib/camera_keys.h"
#include "tracer/camerapath.h"

namespace pathcheck {

constexpr int STEP_MS = 10;          // playback step
constexpr float NO_LIMIT = 3.4e38f;  // a limit that is never broken
constexpr double DEGREES_PER_RADIAN = 180.0 / PI;
constexpr double MS_PER_SECOND = 1000.0;

// The screens a path is checked for: the show's 4:3 sizes and today's wide
// ones. The view keeps its height; a wider screen sees more at the sides
// (half width 0.4 x width / height at unit depth).
struct Aspect {
    const char* name;
    float halfWidth;
};
constexpr Aspect ASPECT_4_3 = {"4:3", camkeys::VIEW_HALF_WIDTH};
constexpr Aspect ASPECTS[] = {
    ASPECT_4_3,
    {"16:9", camkeys::VIEW_HALF_HEIGHT * 1920.0f / 1080.0f},
    {"21:9", camkeys::VIEW_HALF_HEIGHT * 2560.0f / 1080.0f},
};

// A displacement that changes with scene time (in seconds); empty for none.
using Motion = std::function<Vector3(float seconds)>;

// Something the eye must keep away from, and how far.
struct Solid {
    enum Kind { FLOOR, SPHERE, ROD, RING };
    Kind kind;
    const char* name;
    Vector3 a;      // floor: a point of its top; sphere, ring: centre; rod: one end
    Vector3 b;      // rod: the other end; ring: unit axis
    float radius;   // sphere, rod: radius; ring: radius of the circle through the tube's middle
    float tube;     // ring: radius of the tube
    float keep;     // least clearance the eye must keep from the surface
    Motion motion;  // moves the whole solid when set
};

// The solid below the height y (world y grows downwards).
inline Solid floorAt(const char* name, float y, float keep) {
    return {Solid::FLOOR, name, {0.0f, y, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, keep, {}};
}
inline Solid sphere(const char* name, const Vector3& centre, float radius, float keep, Motion motion = {}) {
    return {Solid::SPHERE, name, centre, {0.0f, 0.0f, 0.0f}, radius, 0.0f, keep, std::move(motion)};
}
// A cylinder with flat ends between a and b (clearance measured as from a capsule).
inline Solid rod(const char* name, const Vector3& a, const Vector3& b, float radius, float keep) {
    return {Solid::ROD, name, a, b, radius, 0.0f, keep, {}};
}
// A torus: a tube of radius tube round the circle of the given centre, unit axis and radius.
inline Solid ring(const char* name, const Vector3& centre, const Vector3& axis, float radius, float tube, float keep) {
    return {Solid::RING, name, centre, axis, radius, tube, keep, {}};
}

// Distance from the eye to the solid's surface at scene time seconds;
// negative inside.
inline float clearance(const Solid& solid, const Vector3& eye, float seconds) {
    const Vector3 shift = solid.motion ? solid.motion(seconds) : Vector3{0.0f, 0.0f, 0.0f};
    const Vector3 a = camkeys::add(solid.a, shift);
    switch (solid.kind) {
        case Solid::FLOOR:
            return a.y - eye.y;
        case Solid::SPHERE:
            return camkeys::length(camkeys::sub(eye, a)) - solid.radius;
        case Solid::ROD: {
            const Vector3 ab = camkeys::sub(camkeys::add(solid.b, shift), a);
            const float t = std::clamp(camkeys::dot(camkeys::sub(eye, a), ab) / camkeys::dot(ab, ab), 0.0f, 1.0f);
            return camkeys::length(camkeys::sub(eye, camkeys::add(a, camkeys::scaled(ab, t)))) - solid.radius;
        }
        case Solid::RING: {
            const Vector3 v = camkeys::sub(eye, a);
            const float along = camkeys::dot(v, solid.b);
            const float across = camkeys::length(camkeys::sub(v, camkeys::scaled(solid.b, along)));
            return std::hypot(across - solid.radius, along) - solid.tube;
        }
    }
    return NO_LIMIT;
}

// The points that mark a subject's extent (on its outline), in the world at
// scene time seconds; always the same number of points.
using Outline = std::function<std::vector<Vector3>(float seconds)>;

// An outline that stays where it is.
inline Outline still(std::vector<Vector3> points) {
    return [points](float) { return points; };
}

// An outline that moves by motion without turning.
inline Outline moving(std::vector<Vector3> points, Motion motion) {
    return [points, motion](float seconds) {
        std::vector<Vector3> moved = points;
        const Vector3 shift = motion(seconds);
        for (Vector3& p : moved) p = camkeys::add(p, shift);
        return moved;
    };
}

// Scene times (ms, both ends included) in which a subject must be in frame.
struct Window {
    int fromMs;
    int toMs;
    bool contains(int ms) const { return ms >= fromMs && ms <= toMs; }
};
constexpr Window ALWAYS = {0, INT_MAX};
constexpr Window NEVER = {0, -1};

// Points that mark the extent of a sphere: 26 points of its surface, in the
// directions of the faces, edges and corners of a cube round it, so that
// its outline seen from any side lies within a few hundredths of the
// radius outside them.
inline std::vector<Vector3> sphereExtent(const Vector3& centre, float radius) {
    std::vector<Vector3> points;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const Vector3 d = camkeys::unit({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
                points.push_back(camkeys::add(centre, camkeys::scaled(d, radius)));
            }
    return points;
}

// What should be on the screen. In frame at a step when every point of its
// outline is in front of the camera and inside the frame box.
struct Subject {
    const char* name;
    Outline outline;
    float boxX;       // |sx| limit, in half screen widths (1: the screen's edge)
    float boxY;       // |sy| limit, in half screen heights
    Window required;  // out of frame in this window breaks the check
};

struct Limits {
    float minUpright = 0.5f;    // least uprightness (see Figures)
    float maxSpeed = NO_LIMIT;  // units per second
    float maxTurn = NO_LIMIT;   // degrees per second
};

struct PathPlan {
    const char* key;   // the scene's key in the show table
    const char* file;  // the path's file in the data directory
    std::vector<Solid> solids;
    std::vector<Subject> subjects;
    Limits limits;
    Motion authoredEye;  // when set, the eye as authored: the playback's drift from it is measured
};

// The largest or smallest value of a figure and the scene time it was met.
struct Extreme {
    float value;
    int atMs;
};

struct SubjectFigures {
    int outSteps = 0;                      // steps out of frame
    int firstOutMs = -1;                   // first time out of frame; -1 when never
    int requiredOutSteps = 0;              // steps out of frame while it is required
    int firstRequiredOutMs = -1;           // first of those; -1 when none
    std::vector<std::pair<int, int>> out;  // the spans out of frame, first and last step (ms)
    int hiddenSteps = 0;                   // steps its middle is behind a solid (in frame or not)
    int points = 0;                        // points of the outline
    float leastShareIn = 1;                // least share of the points in frame at one step
    float widestX = 0.0f;                  // largest |sx| of a point in front of the camera
    float widestY = 0.0f;                  // largest |sy| of a point in front of the camera
};

struct Figures {
    int keys = 0;
    int windowMs = 0;
    int steps = 0;                         // samples taken, both ends of the window included
    Extreme turn = {0.0f, 0};              // degrees per second, view direction and roll together
    Extreme speed = {0.0f, 0};             // units per second
    Extreme upright = {1.0f, 0};           // least world y of the screen's down: 1 looking level and unrolled,
                                           // lower as the view rolls or tips up or down
    Extreme drift = {0.0f, 0};             // largest distance from the authored eye
    std::vector<Extreme> clearances;       // least per solid, in the plan's order
    std::vector<SubjectFigures> subjects;  // in the plan's order
    std::vector<int> solidInViewMs;        // per solid: first time its middle is on the screen; -1 never
};

// The middle of a solid at scene time seconds (a floor has none: it is everywhere).
inline Vector3 solidMiddle(const Solid& solid, float seconds) {
    const Vector3 shift = solid.motion ? solid.motion(seconds) : Vector3{0.0f, 0.0f, 0.0f};
    const Vector3 a = camkeys::add(solid.a, shift);
    if (solid.kind == Solid::ROD) return camkeys::scaled(camkeys::add(a, camkeys::add(solid.b, shift)), 0.5f);
    return a;
}

// Angle in radians of the turn from camera matrix m0 to m1 (m1 = m0 r), in
// double so that the small turns of one step keep their digits.
inline double turnBetween(const Matrix3& m0, const Matrix3& m1) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) r[i][j] += static_cast<double>(m0.m[k * 3 + i]) * m1.m[k * 3 + j];
        }
    // 2 cos and 2 sin of the angle, the latter from the skew part of r.
    const double twoCos = r[0][0] + r[1][1] + r[2][2] - 1.0;
    const double sx = r[2][1] - r[1][2], sy = r[0][2] - r[2][0], sz = r[1][0] - r[0][1];
    return std::atan2(std::sqrt(sx * sx + sy * sy + sz * sz), twoCos);
}

// True when the sight line from the eye to point passes through a solid
// other than a floor and other than one that holds point itself: the
// subject there is hidden (or seen through glass). Sampled along the line.
inline bool hiddenFrom(const std::vector<Solid>& solids, const Vector3& eye, const Vector3& point, float seconds) {
    constexpr int SAMPLES = 64;
    for (const Solid& solid : solids) {
        if (solid.kind == Solid::FLOOR || clearance(solid, point, seconds) <= 0.0f) continue;
        for (int k = 1; k < SAMPLES; ++k) {
            const float w = static_cast<float>(k) / SAMPLES;
            if (clearance(solid, camkeys::add(eye, camkeys::scaled(camkeys::sub(point, eye), w)), seconds) < 0.0f)
                return true;
        }
    }
    return false;
}

// Plays path back over [0, windowMs] every STEP_MS (and at windowMs) and
// measures it against the plan's solids and subjects, framed for aspect.
inline Figures measure(CameraPath& path, const PathPlan& plan, int windowMs, Aspect aspect = ASPECT_4_3) {
    Figures f;
    f.keys = path.count;
    f.windowMs = windowMs;
    f.clearances.assign(plan.solids.size(), Extreme{NO_LIMIT, 0});
    f.subjects.resize(plan.subjects.size());
    f.solidInViewMs.assign(plan.solids.size(), -1);

    camkeys::Pose previous = camkeys::poseAt(path, 0);
    int previousMs = 0;
    for (int t = 0;; t = std::min(t + STEP_MS, windowMs)) {
        const camkeys::Pose pose = camkeys::poseAt(path, t);
        const float seconds = static_cast<float>(t) * MS_TO_SECONDS;
        const Vector3& eye = pose.position;
        ++f.steps;

        // Motion since the previous step.
        if (t > previousMs) {
            const double perSecond = MS_PER_SECOND / (t - previousMs);
            const float speed = static_cast<float>(camkeys::length(camkeys::sub(eye, previous.position)) * perSecond);
            const float turn =
                static_cast<float>(turnBetween(previous.matrix, pose.matrix) * DEGREES_PER_RADIAN * perSecond);
            if (speed > f.speed.value) f.speed = {speed, t};
            if (turn > f.turn.value) f.turn = {turn, t};
        }
        const float upright = pose.matrix.m[4];
        if (upright < f.upright.value) f.upright = {upright, t};
        if (plan.authoredEye) {
            const float drift = camkeys::length(camkeys::sub(eye, plan.authoredEye(seconds)));
            if (drift > f.drift.value) f.drift = {drift, t};
        }

        // Clearance from each solid, and when it first comes into view.
        for (size_t i = 0; i < plan.solids.size(); ++i) {
            const float c = clearance(plan.solids[i], eye, seconds);
            if (c < f.clearances[i].value) f.clearances[i] = {c, t};
            if (f.solidInViewMs[i] < 0 && plan.solids[i].kind != Solid::FLOOR) {
                const camkeys::ScreenPoint p =
                    camkeys::project(pose, solidMiddle(plan.solids[i], seconds), aspect.halfWidth);
                if (p.visible()) f.solidInViewMs[i] = t;
            }
        }

        // Framing of each subject.
        for (size_t i = 0; i < plan.subjects.size(); ++i) {
            const Subject& subject = plan.subjects[i];
            SubjectFigures& s = f.subjects[i];
            const std::vector<Vector3> points = subject.outline(seconds);
            s.points = static_cast<int>(points.size());
            Vector3 middle = {0.0f, 0.0f, 0.0f};
            for (const Vector3& point : points)
                middle = camkeys::add(middle, camkeys::scaled(point, 1.0f / static_cast<float>(points.size())));
            if (hiddenFrom(plan.solids, eye, middle, seconds)) ++s.hiddenSteps;
            int in = 0;
            for (const Vector3& point : points) {
                const camkeys::ScreenPoint p = camkeys::project(pose, point, aspect.halfWidth);
                if (p.depth <= 0.0f) continue;
                s.widestX = std::max(s.widestX, std::fabs(p.sx));
                s.widestY = std::max(s.widestY, std::fabs(p.sy));
                if (std::fabs(p.sx) <= subject.boxX && std::fabs(p.sy) <= subject.boxY) ++in;
            }
            const float share = static_cast<float>(in) / static_cast<float>(points.size());
            s.leastShareIn = std::min(s.leastShareIn, share);
            if (in < s.points) {
                ++s.outSteps;
                if (s.firstOutMs < 0) s.firstOutMs = t;
                if (subject.required.contains(t)) {
                    ++s.requiredOutSteps;
                    if (s.firstRequiredOutMs < 0) s.firstRequiredOutMs = t;
                }
                // A new span unless the previous step was out too.
                if (s.out.empty() || s.out.back().second != previousMs)
                    s.out.push_back({t, t});
                else
                    s.out.back().second = t;
            }
        }

        previous = pose;
        previousMs = t;
        if (t >= windowMs) break;
    }
    return f;
}

// Smallest clearance over all solids; its index in nearest (-1 without solids).
inline Extreme nearestSolid(const Figures& f, int& nearest) {
    nearest = -1;
    Extreme least = {NO_LIMIT, 0};
    for (size_t i = 0; i < f.clearances.size(); ++i)
        if (f.clearances[i].value < least.value) {
            least = f.clearances[i];
            nearest = static_cast<int>(i);
        }
    return least;
}

// A screen offset for print. Points close to the camera's plane project far
// out; beyond ten screen halves the value says no more than "far off".
inline std::string reach(float offset) {
    constexpr float FAR_OFF = 10.0f;
    char text[16];
    if (offset > FAR_OFF)
        std::snprintf(text, sizeof text, "> %.0f", FAR_OFF);
    else
        std::snprintf(text, sizeof text, "%.2f", offset);
    return text;
}

// Prints the figures of one path, a line each.
inline void print(const PathPlan& plan, const Figures& f) {
    std::printf("%s (%s): %d keys, scene time 0..%d ms, every %d ms\n", plan.key, plan.file, f.keys, f.windowMs,
                STEP_MS);
    std::printf("  turn      <= %7.2f deg/s    at %6d ms\n", f.turn.value, f.turn.atMs);
    std::printf("  speed     <= %7.3f units/s  at %6d ms\n", f.speed.value, f.speed.atMs);
    int nearest = -1;
    const Extreme least = nearestSolid(f, nearest);
    if (nearest >= 0) {
        std::printf("  clearance >= %7.3f          at %6d ms (%s); by solid:", least.value, least.atMs,
                    plan.solids[nearest].name);
        for (size_t i = 0; i < plan.solids.size(); ++i)
            std::printf("%s %s %.2f", i == 0 ? "" : ",", plan.solids[i].name, f.clearances[i].value);
        std::printf("\n");
    }
    std::printf("  upright   >= %7.3f          at %6d ms\n", f.upright.value, f.upright.atMs);
    if (plan.authoredEye) std::printf("  drift     <= %7.3f          at %6d ms\n", f.drift.value, f.drift.atMs);
    for (size_t i = 0; i < plan.subjects.size(); ++i) {
        const Subject& subject = plan.subjects[i];
        const SubjectFigures& s = f.subjects[i];
        const int outMs = std::min(s.outSteps * STEP_MS, f.windowMs);
        std::printf("  %-9s out of frame %6d ms (%5.1f%%)", subject.name, outMs,
                    100.0f * static_cast<float>(s.outSteps) / static_cast<float>(f.steps));
        std::printf("; reaches |sx| %s |sy| %s", reach(s.widestX).c_str(), reach(s.widestY).c_str());
        if (s.outSteps > 0 && s.points > 1)
            std::printf("; at least %.0f%% of its %d points in", 100.0f * s.leastShareIn, s.points);
        if (s.hiddenSteps > 0) std::printf("; behind a solid %d ms", s.hiddenSteps * STEP_MS);
        std::printf("\n");
        if (subject.required.toMs >= subject.required.fromMs) {
            std::printf("  %-9s required ", "");
            if (subject.required.fromMs == ALWAYS.fromMs && subject.required.toMs == ALWAYS.toMs)
                std::printf("throughout");
            else
                std::printf("%.2f-%.2f s", subject.required.fromMs * MS_TO_SECONDS,
                            std::min(subject.required.toMs, f.windowMs) * MS_TO_SECONDS);
            std::printf(", out then %d ms\n", s.requiredOutSteps * STEP_MS);
        }
        // The spans out of frame, the first few of them.
        constexpr size_t SPANS_SHOWN = 6;
        if (!s.out.empty()) {
            std::printf("  %-9s out", "");
            for (size_t k = 0; k < s.out.size() && k < SPANS_SHOWN; ++k)
                std::printf("%s %.2f-%.2f s", k == 0 ? "" : ",", s.out[k].first * MS_TO_SECONDS,
                            s.out[k].second * MS_TO_SECONDS);
            if (s.out.size() > SPANS_SHOWN) std::printf(" and %zu more", s.out.size() - SPANS_SHOWN);
            std::printf("\n");
        }
    }
}

// Holds the figures against the plan's limits; says on stderr what is broken.
inline bool withinLimits(const PathPlan& plan, const Figures& f) {
    bool ok = true;
    for (size_t i = 0; i < plan.solids.size(); ++i)
        if (f.clearances[i].value < plan.solids[i].keep) {
            std::fprintf(stderr, "%s: the eye comes within %.2f of the %s at %d ms (keeps %.2f)\n", plan.key,
                         f.clearances[i].value, plan.solids[i].name, f.clearances[i].atMs, plan.solids[i].keep);
            ok = false;
        }
    for (size_t i = 0; i < plan.subjects.size(); ++i)
        if (f.subjects[i].firstRequiredOutMs >= 0) {
            std::fprintf(stderr, "%s: the %s leaves the frame at %d ms\n", plan.key, plan.subjects[i].name,
                         f.subjects[i].firstRequiredOutMs);
            ok = false;
        }
    if (f.upright.value < plan.limits.minUpright) {
        std::fprintf(stderr, "%s: the view tilts to uprightness %.2f at %d ms\n", plan.key, f.upright.value,
                     f.upright.atMs);
        ok = false;
    }
    if (f.speed.value > plan.limits.maxSpeed) {
        std::fprintf(stderr, "%s: the eye moves at %.2f units/s at %d ms\n", plan.key, f.speed.value, f.speed.atMs);
        ok = false;
    }
    if (f.turn.value > plan.limits.maxTurn) {
        std::fprintf(stderr, "%s: the view turns at %.1f deg/s at %d ms\n", plan.key, f.turn.value, f.turn.atMs);
        ok = false;
    }
    return ok;
}

// Plays the path back framed for a wider screen: the subjects that must be
// in frame stay so, and the solids the wider view shows that the 4:3 frame
// never does are listed (a path author looks at those moments).
inline bool checkWideAspect(const PathPlan& plan, CameraPath& path, int windowMs, Aspect aspect,
                            const Figures& classic) {
    const Figures f = measure(path, plan, windowMs, aspect);
    std::printf("  at %-5s", aspect.name);
    for (size_t i = 0; i < plan.subjects.size(); ++i)
        std::printf("%s %s out %d ms, reaches |sx| %s", i == 0 ? "" : ";", plan.subjects[i].name,
                    std::min(f.subjects[i].outSteps * STEP_MS, f.windowMs), reach(f.subjects[i].widestX).c_str());
    std::printf("\n  %-8s newly in view:", "");
    bool any = false;
    for (size_t i = 0; i < plan.solids.size(); ++i)
        if (f.solidInViewMs[i] >= 0 && classic.solidInViewMs[i] < 0) {
            std::printf("%s %s at %.2f s", any ? "," : "", plan.solids[i].name, f.solidInViewMs[i] * MS_TO_SECONDS);
            any = true;
        }
    std::printf("%s\n", any ? "" : " nothing");
    bool ok = true;
    for (size_t i = 0; i < plan.subjects.size(); ++i)
        if (f.subjects[i].firstRequiredOutMs >= 0) {
            std::fprintf(stderr, "%s: at %s the %s leaves the frame at %d ms\n", plan.key, aspect.name,
                         plan.subjects[i].name, f.subjects[i].firstRequiredOutMs);
            ok = false;
        }
    return ok;
}

// Window length in ms of the scene with this show-table key; -1 when unknown.
inline int windowOf(const char* key) {
    const int index = findShowScene(key);
    return index < 0 ? -1 : SHOW_SCENES[index].end - SHOW_SCENES[index].start;
}

// Reads the plan's file back from dir, measures, prints and checks it.
inline bool checkFile(const std::string& dir, const PathPlan& plan) {
    const int windowMs = windowOf(plan.key);
    if (windowMs < 0) {
        std::fprintf(stderr, "%s: no such scene in the show table\n", plan.key);
        return false;
    }
    CameraPath path;
    if (!path.load(dir.c_str(), plan.file)) {
        std::fprintf(stderr, "%s: cannot read back %s/%s\n", plan.key, dir.c_str(), plan.file);
        return false;
    }
    path.computeTangents();
    const Figures f = measure(path, plan, windowMs);
    print(plan, f);
    bool ok = withinLimits(plan, f);
    for (const Aspect& aspect : ASPECTS) {
        if (aspect.halfWidth == ASPECT_4_3.halfWidth) continue;
        ok = checkWideAspect(plan, path, windowMs, aspect, f) && ok;
    }
    return ok;
}

}  // namespace pathcheck
