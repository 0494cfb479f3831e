// Base class of the demo scenes: camera, registered primitives by kind,
// lights, fog, flare image and the per-frame state. A scene is data and its
// frame set-up: the set-up animates it and prepares its primitives and search
// tables for a frame, which the block renderer then draws from the scene as
// it stands (tracer/sceneframe.h). Derived scenes build their content and
// animate it. A scene knows no window and no renderer, and what it could not
// load it keeps in problems() for the program to show.
#pragma once

#include <string>
#include <vector>

#include "core/pointerlist.h"
#include "core/vecmath.h"
#include "geometry/objectcreator.h"
#include "geometry/primitive.h"
#include "tracer/camera.h"
#include "tracer/searchtables.h"
#include "tracer/textureregistry.h"

class CameraView;
class ORV_primitiveBase;
class ORV_primitivePlane;
class ORV_primitiveSphere;
class ORV_pointLight;
class ORV_textureBitmap;

// Something a scene could not do while it was built, for the program to show
// the user (as an error box with the caption "Error").
struct SceneProblem {
    std::string text;  // the whole message: its first line, then "path: cause" for a file
    std::string file;  // the data file it is about; empty when none
};

class ORV_scene;

// Acts on a scene from outside while it animates (the show's keyboard
// control); scenes that allow it call it through ORV_scene::applyControl.
class ORV_sceneControl {
public:
    virtual ~ORV_sceneControl() = default;
    // Called from the scene's animate for scene time timeMs.
    virtual void apply(ORV_scene& scene, int timeMs) = 0;
};

class ORV_scene {
public:
    ORV_scene();
    // Destroys the lights, unregisters and destroys the flare image.
    virtual ~ORV_scene();

    // Stores where textures are registered (the viewport).
    virtual void setViewport(ORV_textureRegistry* registry);
    // Builds the scene content; the base loads and registers the flare image.
    // Derived scenes call it first.
    virtual void build();
    // Unused.
    virtual void reserved();
    // Moves camera, objects and lights for scene time timeMs; the base does nothing.
    virtual void animate(int timeMs);

    void addSphere(ORV_primitiveSphere* sphere);
    void addPlane(ORV_primitivePlane* plane);
    // CSG combinations, cylinders and compound shapes.
    void addObject(ORV_primitiveBase* object);
    // Refused beyond MAX_LIGHTS (a problem is reported); the scene owns accepted lights.
    void addLight(ORV_pointLight* light);
    // Keeps a problem for the program to show: the message and the file it is about.
    void reportProblem(const std::string& text, const std::string& file = std::string());
    // What build could not do, in order.
    const std::vector<SceneProblem>& problems() const { return reported; }

    // The frame set-up for scene time timeMs: fog reciprocal, animate, bump
    // maps, frame counter, view matrix, then the camera placed on the view of
    // the screen (null: no screen, nothing is culled by it), every primitive's
    // caches for the frame and its origins, and the search tables. Nothing
    // changes in the scene from here until the next set-up.
    void prepareFrameSetup(int timeMs, CameraView* view);
    // Advances every animated bump map attached to a registered primitive's material.
    void animateBumpmaps(int timeMs);
    // The search tables of the last set-up (none before the first).
    const SearchTables& searchTables() const { return tables; }

    // Lets control act on the scene from its animate (null: none; not owned).
    void setControl(ORV_sceneControl* c) { control = c; }
    ORV_sceneControl* sceneControl() const { return control; }

    ORV_camera camera;                       // the eye
    PointerList<ORV_primitiveBase> objects;  // every registered primitive, in order
    PointerList<ORV_primitivePlane> planes;
    PointerList<ORV_primitiveSphere> spheres;
    PointerList<ORV_primitiveBase> generalObjects;  // CSG, cylinders, compounds
    PointerList<ORV_pointLight> lights;             // owned
    ORV_textureBitmap* flareTexture = nullptr;      // owned; null when not loaded
    ColorRGB fogColor;
    bool fogEnabled = false;
    float fogDistance;  // distance of total fog
    float fogInverse;   // 1 / fogDistance, per frame
    ORV_objectCreator objectCreator;
    ORV_textureRegistry* viewport = nullptr;  // where textures are registered; not owned
    bool pauseAnimation = false;
    int blockSize = 4;         // side of the first-level screen blocks
    bool showSamples = false;  // debug view of the adaptive sampling
    bool flaresEnabled = true;
    Matrix3 viewMatrix;    // camera to world, this frame
    int frameCounter = 0;  // frames set up so far

protected:
    // Lets the installed control act on the scene for scene time timeMs.
    void applyControl(int timeMs) {
        if (control != nullptr) control->apply(*this, timeMs);
    }

private:
    std::vector<SceneProblem> reported;   // what build could not do, in order
    SearchTables tables;                  // made by each frame set-up
    ORV_sceneControl* control = nullptr;  // acts on the scene from its animate; not owned
};
