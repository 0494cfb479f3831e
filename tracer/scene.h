// Base class of the demo scenes: camera, registered primitives by kind,
// lights, fog, flare image, output viewport and the per-frame state. Runs the
// frame set-up and the adaptive block walk; derived scenes build their
// content and animate it.
#pragma once

#include "geometry/objectcreator.h"
#include "geometry/primitive.h"
#include "tracer/camera.h"
#include "tracer/camerapath.h"
#include "core/pointerlist.h"
#include "tracer/tracecontext.h"
#include "core/vecmath.h"

#include <vector>

class ORV_primitiveBase;
class ORV_primitivePlane;
class ORV_primitiveSphere;
class ORV_pointLight;
class RenderPool;
class ORV_textureBitmap;
class ORV_viewportBase;

// A scene accepts this many lights: the per-origin caches hold the eye plus one slot per light.
constexpr int MAX_LIGHTS = 63;

// Shows a user-visible error text (caption "Error", error icon). The default
// opens the platform's modal message box, once per start-up for each text
// (showMessageOnce); tests install a recorder.
using ErrorReporter = void (*)(const char* text);
extern ErrorReporter sceneErrorReporter;

// A general object's world ball (ORV_primitiveBase::worldBall) in the form
// the nearest-hit search of mirror and glass rays tests it.
struct ObjectBall {
    float centre[3];
    float reach2;  // the squared radius with the slack for rays from afar; infinite: always asked
    int firstCut;  // the planes the ball relies on: objectBallCuts[firstCut .. firstCut + cutCount - 1]
    int cutCount;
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
    // Destroys the lights, unregisters and destroys the flare image, frees the recorded path.
    virtual ~ORV_scene();

    // Stores the output viewport.
    virtual void setViewport(ORV_viewportBase* viewport);
    // Builds the scene content; the base loads and registers the flare image.
    // Derived scenes call it first.
    virtual void build();
    // Renders one frame for scene time timeMs (ms) into the viewport, flares included.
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
    // Refused with a message box beyond MAX_LIGHTS; the scene owns accepted lights.
    void addLight(ORV_pointLight* light);

    // Fog reciprocal, animate, bump maps, (renderFrame only: passes showSamples to
    // the viewport), frame counter, view matrix, primitive caches.
    void prepareFrameSetup(int timeMs, bool passShowSamples);
    // Advances every animated bump map attached to a registered primitive's material.
    void animateBumpmaps(int timeMs);

    // Sample of grid point (x, y) for this frame, traced at most once per frame
    // (also when several threads ask for it at once) with the calling
    // thread's context.
    PixelSample sampleGridPoint(TraceContext& context, Ray& eyeRay, int x, int y) const;
    // Fills or splits the square block with corners (x0, y0)-(x1, y1) and
    // corner samples a (top left), b (top right), c (bottom right), d (bottom left).
    void renderBlock(TraceContext& context, int x0, int y0, Ray& eyeRay, int x1, int y1, const PixelSample& a,
                     const PixelSample& b, const PixelSample& c, const PixelSample& d) const;
    // Walks the whole screen in blockSize blocks from eyeRay.origin; the rows
    // of blocks are shared out among the threads of `pool`.
    void renderScreen(Ray& eyeRay);
    // One row of blocks, top edge at grid row y.
    void renderBlockRow(TraceContext& context, Ray& eyeRay, int y) const;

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
    ORV_viewportBase* viewport = nullptr;
    RenderPool* pool = nullptr;  // threads that trace the frames; null: the calling thread alone
    bool pauseAnimation = false;
    int blockSize = 4;         // side of the first-level screen blocks
    bool showSamples = false;  // debug view of the adaptive sampling
    bool flaresEnabled = true;
    bool referenceMode = false;  // trace every pixel: no interpolated blocks (benchmark)
    Matrix3 viewMatrix;          // camera to world, this frame
    int frameCounter = 0;        // stamps the viewport's sample grid

    RayCounters rayCounters;  // rays of the current frame

    // Made when the block walk starts and used only while it runs (a query
    // outside it, e.g. from a test that changes a flag, walks the lists):
    // blockWalkRunning tells. The spheres an eye ray through grid row y may
    // meet: entries sphereRowStart[y] .. sphereRowStart[y + 1] - 1 of
    // sphereRowList, indices into spheres in list order (spheres without a
    // screen rectangle in every row); and the primitives with castsShadows
    // set, planes, then spheres, then general objects, each in list order.
    bool blockWalkRunning = false;
    std::vector<int> sphereRowStart;
    std::vector<int> sphereRowList;
    std::vector<ORV_primitiveBase*> shadowCasters;
    // The world balls of generalObjects, in list order, and the planes they rely on.
    std::vector<ObjectBall> objectBalls;
    std::vector<WorldCut> objectBallCuts;
    // The planes the balls of shadowCasters rely on (see CasterCone).
    std::vector<WorldCut> casterCuts;
    // Sorts the spheres into the rows of their screen rectangles.
    void sortSpheresIntoRows();

    // Acts on the scene from its animate; not owned, null for none.
    ORV_sceneControl* control = nullptr;

protected:
    // Lets the installed control act on the scene for scene time timeMs.
    void applyControl(int timeMs) {
        if (control != nullptr) control->apply(*this, timeMs);
    }
};
