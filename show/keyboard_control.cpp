#include "show/keyboard_control.h"

#include <cstdio>
#include <string>

#include "core/fileerror.h"
#include "display/keycodes.h"
#include "platform/userfolders.h"

namespace {

constexpr float TURN_STEP = 1.0f;   // degrees per frame
constexpr float MOVE_STEP = 0.25f;  // world units per frame

constexpr const char* RECORD_FOLDER = "/paths";  // inside the user's data folder
constexpr const char* RECORD_FILE = "default.pth";

}  // namespace

CameraPath& ORV_keyboardControl::recordedPath(const ORV_scene& scene) { return recordedPaths[&scene]; }

void ORV_keyboardControl::saveRecordedPath(CameraPath& path) {
    const std::string userFolder = userDataFolder();
    const std::string folder = userFolder + RECORD_FOLDER;
    const std::string file = folder + "/" + RECORD_FILE;
    FileError error;
    std::string cause;
    if (userFolder.empty()) {
        cause = "no home folder is known (set HOME or XDG_DATA_HOME)";
    } else if (!makeFolders(folder, cause)) {
        // The folder's own trouble says more than the file's.
        cause = "cannot make the folder " + folder + " (" + cause + ")";
    } else if (path.save((folder + "/").c_str(), RECORD_FILE, &error)) {
        // Where the keys go is told once; every key then says that it went.
        if (!toldWhere) std::fprintf(stderr, "orvanel2: camera keys written to %s\n", file.c_str());
        toldWhere = true;
        std::fprintf(stderr, "orvanel2: camera key %d at %d ms saved\n", path.count, path.keys[path.count - 1]->time);
        return;
    } else {
        cause = error.cause;
    }
    std::fprintf(stderr, "orvanel2: camera key %d not saved: %s: %s (the keys are kept until the show ends)\n",
                 path.count, file.c_str(), cause.c_str());
}

void ORV_keyboardControl::apply(ORV_scene& scene, int timeMs) {
    ORV_camera& camera = scene.camera;
    // Held keys act once per frame.
    if (keys.keyDown[KEY_LEFT]) camera.yaw(TURN_STEP);
    if (keys.keyDown[KEY_RIGHT]) camera.yaw(-TURN_STEP);
    if (keys.keyDown[KEY_UP]) camera.pitch(TURN_STEP);
    if (keys.keyDown[KEY_DOWN]) camera.pitch(-TURN_STEP);
    if (keys.keyDown[KEY_A]) camera.roll(TURN_STEP);
    if (keys.keyDown[KEY_E]) camera.roll(-TURN_STEP);
    if (keys.keyDown[KEY_Z]) camera.moveForward(MOVE_STEP);
    if (keys.keyDown[KEY_S]) camera.moveForward(-MOVE_STEP);
    if (keys.keyDown[KEY_Q]) camera.strafe(-MOVE_STEP);
    if (keys.keyDown[KEY_D]) camera.strafe(MOVE_STEP);
    if (keys.keyDown[KEY_R]) camera.rise(-MOVE_STEP);
    if (keys.keyDown[KEY_F]) camera.rise(MOVE_STEP);

    // P: record the current pose as a key of a closed path and rewrite the file.
    if (keys.takePress(KEY_P)) {
        CameraPath& path = recordedPath(scene);
        PathKey* key = new PathKey();
        camera.getOrientation(key->orientation);
        camera.getPosition(key->position);
        key->time = timeMs;
        path.addKey(key);
        path.closed = true;
        saveRecordedPath(path);
    }
    // L: pause or resume the animation.
    if (keys.takePress(KEY_L)) scene.pauseAnimation = !scene.pauseAnimation;
    // F1: show or hide the adaptive sampling.
    if (keys.takePress(KEY_F1)) scene.showSamples = !scene.showSamples;
}
