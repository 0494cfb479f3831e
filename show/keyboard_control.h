// The viewer's keyboard on the scenes that allow it: held arrow and letter
// keys steer the camera, P records the camera as a key of a closed path in
// paths/default.pth of the user's data folder, L pauses the scene's animation and F1 shows where the
// renderer traced its samples.
#pragma once

#include <map>

#include "display/keycodes.h"
#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_keyboardControl : public ORV_sceneControl {
public:
    // Reads (and takes the presses of) keys, the tables a viewport fills.
    explicit ORV_keyboardControl(KeyTables& tables) : keys(tables) {}

    // Reads the key tables once per animated frame of scene; a recorded key
    // gets scene time timeMs.
    void apply(ORV_scene& scene, int timeMs) override;
    // The keys P recorded in scene; every scene records a path of its own.
    CameraPath& recordedPath(const ORV_scene& scene);

private:
    // Writes path to paths/default.pth in the user's data folder (making the
    // folders when needed) and tells on standard error that the key was saved
    // (where, the first time) or why it was not.
    void saveRecordedPath(CameraPath& path);

    KeyTables& keys;
    bool toldWhere = false;                                // the file's place has been told on standard error
    std::map<const ORV_scene*, CameraPath> recordedPaths;  // each scene's, made when first needed
};
