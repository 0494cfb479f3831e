// Base class of the demo scenes: camera, registered primitives by kind,
// lights, fog, flare image and the per-frame state. Runs the frame set-up
// and hands the frame to its block renderer; derived scenes build their
// content and animate it. A scene knows no window: it draws through its
// renderer into a picture, and what it could not load it keeps in `problems`
// for the program to show.
#pragma once

#include <string>
#include <vector>

#include "core/pointerlist.h"
#include "core/vecmath.h"
#include "geometry/objectcreator.h"
#include "geometry/primitive.h"
#include "tracer/camera.h"
#include "tracer/textureregistry.h"
#include "tracer/tracecontext.h"

class ORV_primitiveBase;
class ORV_primitivePlane;
class ORV_primitiveSphere;
class ORV_pointLight;
class ORV_blockRenderer;
class ORV_textureBitmap;


// Something a scene could not do while it was built, for the program to show
// the user (as an error box with the caption "Error").
struct SceneProblem {
    std::string text;  // the whole message: its first line, then "path: cause" for a file
    std::string file;  // the data file it is about; empty when none
};

// A general object's world ball (ORV_primitiveBase::worldBall) in the form
// the nearest-hit search of mirror and glass rays tests it.
struct ObjectBall {
    float centre[3];
    float reach2;  // the squared radius with the slack for rays from afar; infinite: always asked
    int firstCut;  // the planes the ball relies on: objectBallCuts[firstCut .. firstCut + cutCount - 1]
    int cutCount;
};

// What the nearest-hit searches and the shadow test read while the block walk
// runs, made when it starts (a query outside a walk, e.g. from a test that
// changes a flag, walks the scene's lists instead: `running` tells).
struct BlockWalkTables {
    bool running = false;
    // The spheres an eye ray through grid row y may meet: entries
    // sphereRowStart[y] .. sphereRowStart[y + 1] - 1 of sphereRowList,
    // indices into the scene's spheres in list order (spheres without a
    // screen rectangle in every row).
    std::vector<int> sphereRowStart;
    std::vector<int> sphereRowList;
    // The primitives with castsShadows set: planes, then spheres, then
    // general objects, each in list order.
    std::vector<ORV_primitiveBase*> shadowCasters;
    // The world balls of the general objects, in list order, and the planes they rely on.
    std::vector<ObjectBall> objectBalls;
    std::vector<WorldCut> objectBallCuts;
    // The planes the balls of shadowCasters rely on (see CasterCone).
    std::vector<WorldCut> casterCuts;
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
    // Renders one frame for scene time timeMs (ms) through the renderer into
    // its picture, flares included.
    virtual void renderFrame(int timeMs);
    // Unused.
    virtual void reserved();
    // Moves camera, objects and lights for scene time timeMs; the base does nothing.
    virtual void animate(int timeMs);
    // Frame set-up, then traces grid point (x, y) into the sample cache only.
    virtual void renderPixel(int timeMs, int x, int y);

    void addSphere(ORV_primitiveSphere* sphere);
    void addPlane(ORV_primitivePlane* plane);
    // CSG combinations, cylinders and compound shapes.
    void addObject(ORV_primitiveBase* object);
    // Refused beyond MAX_LIGHTS (a problem is reported); the scene owns accepted lights.
    void addLight(ORV_pointLight* light);
    // Keeps a problem for the program to show: the message and the file it is about.
    void reportProblem(const std::string& text, const std::string& file = std::string());

    // Fog reciprocal, animate, bump maps, frame counter, view matrix, the
    // renderer's view and sample cache, primitive caches.
    void prepareFrameSetup(int timeMs);
    // Advances every animated bump map attached to a registered primitive's material.
    void animateBumpmaps(int timeMs);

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
    ORV_blockRenderer* renderer = nullptr;    // draws the frames; not owned, null: set-up only
    std::vector<SceneProblem> problems;       // what build could not do, in order
    bool pauseAnimation = false;
    int blockSize = 4;         // side of the first-level screen blocks
    bool showSamples = false;  // debug view of the adaptive sampling
    bool flaresEnabled = true;
    bool referenceMode = false;  // trace every pixel: no interpolated blocks (benchmark)
    Matrix3 viewMatrix;          // camera to world, this frame
    int frameCounter = 0;        // frames set up so far

    RayCounters rayCounters;  // rays of the current frame

    BlockWalkTables walk;  // made for each block walk, read by the searches while it runs
    // Makes the walk's tables for a walk over gridRows grid rows and sets
    // walk.running; endBlockWalk clears it. Called by the renderer.
    void beginBlockWalk(int gridRows);
    void endBlockWalk() { walk.running = false; }
    // Sorts the spheres into the gridRows rows of their screen rectangles.
    void sortSpheresIntoRows(int gridRows);

    // Acts on the scene from its animate; not owned, null for none.
    ORV_sceneControl* control = nullptr;

protected:
    // Lets the installed control act on the scene for scene time timeMs.
    void applyControl(int timeMs) {
        if (control != nullptr) control->apply(*this, timeMs);
    }
};
