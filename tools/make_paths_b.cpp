// Writes the camera paths of the scenes "Executive Toy" (data/10.zdf),
// "Cliche" (data/13.zdf) and "Divevaz Odazodi" (data/14.zdf). Each path is a
// list of shots (eye, look-at point, arrival time) around the scene's
// subject; after writing, the path is sampled back through the engine and
// checked: the subject stays on screen, the camera stays upright, out of the
// solids and above the floor or water for the scene's whole window.
//
//   make_paths_b <data dir>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/camera_keys.h"

namespace {

using camkeys::Shot;

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int SAMPLE_STEP_MS = 50;

// A shot on a circle around a centre: azimuth 0 looks along +z from the -z
// side, positive azimuth swings the eye towards +x.
Shot orbit(int arrivalMs, const Vector3& centre, float radius, float azimuthDegrees, float eyeY,
           const Vector3& target) {
    const float a = azimuthDegrees * DEG_TO_RAD;
    const Vector3 eye = {centre.x + radius * std::sin(a), eyeY, centre.z - radius * std::cos(a)};
    return {eye, target, 0.0f, arrivalMs};
}

// What a path must respect over its scene window.
struct Framing {
    const char* scene;
    int windowMs;
    Vector3 subject;   // must stay near the middle of the screen
    float maxScreenX;  // |sx| limit of the subject, in half screen widths
    float maxScreenY;  // |sy| limit, in half screen heights
    Vector3 keepOut;   // centre of the sphere the eye must stay out of
    float keepOutRadius;
    float highestEyeY;  // the eye stays above this height (floor or water below)
};

// Samples the written path as the scene plays it; prints the extremes and
// returns false when a limit is broken.
bool check(const char* dir, const char* name, const Framing& f) {
    CameraPath path;
    if (!path.load(dir, name)) {
        std::fprintf(stderr, "cannot read back %s/%s\n", dir, name);
        return false;
    }
    path.computeTangents();
    float worstX = 0.0f, worstY = 0.0f, nearest = 1e9f, lowest = -1e9f, leastUpright = 1.0f;
    bool ok = true;
    for (int t = 1; t <= f.windowMs; t += SAMPLE_STEP_MS) {
        const camkeys::Pose pose = camkeys::poseAt(path, t);
        const camkeys::ScreenPoint p = camkeys::project(pose, f.subject);
        const float sx = std::fabs(p.sx), sy = std::fabs(p.sy);
        const float d = camkeys::length(camkeys::sub(pose.position, f.keepOut));
        const float upright = pose.matrix.m[4];  // world y of the screen's down: 1 when level
        if (sx > worstX) worstX = sx;
        if (sy > worstY) worstY = sy;
        if (d < nearest) nearest = d;
        if (pose.position.y > lowest) lowest = pose.position.y;
        if (upright < leastUpright) leastUpright = upright;
        if (p.depth <= 0.0f || sx > f.maxScreenX || sy > f.maxScreenY || d < f.keepOutRadius ||
            pose.position.y > f.highestEyeY || upright < 0.5f) {
            if (ok)
                std::fprintf(stderr, "%s: limit broken at %d ms (sx %.2f sy %.2f distance %.2f eye y %.2f)\n", f.scene,
                             t, p.sx, p.sy, d, pose.position.y);
            ok = false;
        }
    }
    std::printf("%s: %d keys; subject within |sx| %.2f |sy| %.2f; nearest %.2f; lowest eye y %.2f; upright %.2f\n",
                f.scene, path.count, worstX, worstY, nearest, lowest, leastUpright);
    return ok;
}

// "Executive Toy": a slow orbit round the toy, rising over it, circling
// behind it low and closing in on the gimbal.
std::vector<Shot> exectoyShots() {
    const Vector3 toy = {0.0f, -6.5f, 0.0f};
    const Vector3 aim = {0.0f, -6.0f, 0.0f};
    return {
        orbit(0, toy, 21.0f, -15.0f, -4.0f, aim),     orbit(4000, toy, 19.0f, 10.0f, -6.0f, aim),
        orbit(8000, toy, 17.0f, 35.0f, -10.0f, toy),  orbit(12000, toy, 16.5f, 60.0f, -14.0f, toy),
        orbit(16000, toy, 16.5f, 92.0f, -13.0f, toy), orbit(20000, toy, 17.0f, 125.0f, -9.0f, toy),
        orbit(24000, toy, 19.0f, 158.0f, -4.5f, aim), orbit(28000, toy, 17.0f, 190.0f, -3.0f, aim),
        orbit(32000, toy, 15.5f, 220.0f, -6.5f, toy), orbit(36000, toy, 16.0f, 250.0f, -9.0f, toy),
        orbit(40000, toy, 16.0f, 278.0f, -8.0f, toy),
    };
}

// "Divevaz Odazodi": far enough out and low enough that the rippled
// reflection of the star shows under it, rising once to look down on the
// star and its shadow, then skimming the water again.
std::vector<Shot> rainbowShots() {
    const Vector3 star = {0.0f, -7.0f, 0.0f};
    const Vector3 low = {0.0f, -4.5f, 0.0f};
    const Vector3 mid = {0.0f, -5.0f, 0.0f};
    return {
        orbit(0, star, 28.0f, 0.0f, -3.0f, low),        orbit(4000, star, 27.0f, 22.0f, -2.5f, low),
        orbit(8000, star, 26.0f, 48.0f, -4.0f, low),    orbit(12000, star, 27.0f, 76.0f, -7.5f, mid),
        orbit(16000, star, 29.0f, 104.0f, -11.0f, mid), orbit(20000, star, 28.0f, 132.0f, -10.0f, mid),
        orbit(24000, star, 26.0f, 160.0f, -6.0f, low),  orbit(28000, star, 25.0f, 188.0f, -2.0f, low),
        orbit(32000, star, 26.0f, 216.0f, -2.5f, low),  orbit(36000, star, 28.0f, 244.0f, -4.5f, low),
        orbit(40000, star, 29.0f, 270.0f, -6.0f, mid),
    };
}

// "Cliche": from the opening view down to the floor in front of the ball,
// where its mouth and tongue face the sign, then up and round to the side of
// the sign's picture and on behind the ball, higher and calmer while the
// credits run.
std::vector<Shot> clicheShots() {
    const Vector3 mouth = {0.6f, 0.2f, 0.0f};
    const Vector3 pair = {1.3f, 0.0f, 0.0f};  // between the ball and the sign
    return {
        {{-2.0f, -1.0f, -6.5f}, {1.0f, -0.1f, 0.0f}, 0.0f, 0},
        {{0.8f, 0.2f, -5.8f}, {0.8f, 0.1f, 0.0f}, 0.0f, 4000},
        {{2.8f, 0.8f, -4.2f}, mouth, 0.0f, 8000},
        {{2.7f, 0.7f, -3.4f}, mouth, 0.0f, 12000},
        {{0.6f, -0.6f, -4.8f}, {1.0f, 0.0f, 0.0f}, 0.0f, 16000},
        {{-2.6f, -1.8f, -4.6f}, pair, 0.0f, 20000},
        {{-5.0f, -2.5f, -2.2f}, pair, 0.0f, 24000},
        {{-5.6f, -3.0f, 1.6f}, pair, 0.0f, 28000},
        {{-3.8f, -3.5f, 5.0f}, pair, 0.0f, 32000},
        {{-0.8f, -4.0f, 7.0f}, pair, 0.0f, 36000},
        {{2.2f, -4.0f, 7.6f}, pair, 0.0f, 40000},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string prefix = dir + "/";

    const struct {
        const char* file;
        std::vector<Shot> shots;
        Framing framing;
    } paths[] = {
        {"10.zdf",
         exectoyShots(),
         {"Executive Toy", 37000, {0.0f, -6.5f, 0.0f}, 0.5f, 0.5f, {0.0f, -6.5f, 0.0f}, 9.0f, -0.5f}},
        {"13.zdf", clicheShots(), {"Cliche", 39000, {0.0f, 0.0f, 0.0f}, 0.7f, 0.6f, {0.0f, 0.0f, 0.0f}, 3.0f, 1.2f}},
        {"14.zdf",
         rainbowShots(),
         {"Divevaz Odazodi", 37000, {0.0f, -7.0f, 0.0f}, 0.5f, 0.5f, {0.0f, -7.0f, 0.0f}, 9.0f, -1.0f}},
    };
    bool ok = true;
    for (const auto& p : paths) {
        if (!camkeys::writePath(p.shots, prefix.c_str(), p.file)) return 1;
        ok = check(dir.c_str(), p.file, p.framing) && ok;
    }
    return ok ? 0 : 1;
}
