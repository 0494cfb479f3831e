// Ray shading: nearest-hit searches, the shadow test, per-light terms,
// refraction, fog, and the eye-ray and secondary-ray traces.
#pragma once

#include "core/vecmath.h"
#include "tracer/pixelsample.h"
#include "tracer/tracecontext.h"

class ORV_scene;
class ORV_pointLight;
class ORV_material;
class ORV_primitiveBase;
struct SurfaceHit;

constexpr float REFLECT_OFFSET = 0.001f;    // start of reflected and shadow rays off the surface
constexpr float TRANSMIT_OFFSET = 0.0001f;  // start of transmitted rays
// A transmitted ray starts from its hit point found again from this far back
// along the incoming ray (hits farther away than this); a surface met more
// than REFIND_TOLERANCE from there is another one and is not taken.
constexpr float REFIND_DISTANCE = 0.01f;
constexpr float REFIND_TOLERANCE = 0.005f;
constexpr int MAX_REFLECT_DEPTH = 3;  // secondary depth up to which mirrors reflect
// Secondary depth up to which transmitted rays nest. Stops rays trapped by
// total internal reflection inside a closed refracting object; a refused ray adds black.
constexpr int MAX_TRANSMIT_DEPTH = 10;

// Nearest visible hit of an eye ray through grid point (x, y); spheres are
// culled by their screen rectangles. Ties go to the primitive examined later.
// nearest gets the primitive and its query's surface record.
bool findNearestPrimary(const ORV_scene& scene, TraceContext& context, const Ray& ray, int x, int y,
                        SurfaceHit& nearest, float& t);
// Nearest visible hit of any ray, without culling.
bool findNearest(const ORV_scene& scene, TraceContext& context, const Ray& ray, SurfaceHit& nearest, float& t);
// Each light's view of the scene's walk.shadowCasters for this frame (after
// prepareFrame, before the block walk); isShadowed skips the casters whose
// ball a shadow ray's line surely misses.
void prepareCasterCones(ORV_scene& scene);
// The world balls of the scene's general objects for this frame (after
// prepareFrame, before the block walk); findNearest skips the objects whose
// ball a ray's line surely misses.
void prepareObjectBalls(ORV_scene& scene);
// True when a shadow ray of the block walk along toLight (of unit length),
// from a point pointShare / WORLD_BALL_SLACK away from the light, surely
// finds nothing on caster i of the scene's walk.shadowCasters.
bool casterMissed(const ORV_scene& scene, const ORV_pointLight& light, size_t caster, const Vector3& toLight,
                  float pointShare);
// True when a shadow-casting primitive lies between point and light
// lightIndex of the scene. toLight is the unit vector towards the light,
// distanceSquared its squared distance.
bool isShadowed(const ORV_scene& scene, TraceContext& context, const Vector3& point, int lightIndex,
                const Vector3& toLight, float distanceSquared);
// Eye-ray terms of one light: diffuse light and (unattenuated) highlight.
void shadeLightSeparate(const Vector3& toLight, const Vector3& toViewer, const ORV_pointLight& light,
                        const ORV_material& material, const Vector3& normal, float distanceSquared, ColorRGB& diffuse,
                        ColorRGB& highlight);
// Secondary-ray colour of one light on a surface of the given colour.
ColorRGB shadeLightCombined(const Vector3& toLight, const Vector3& toViewer, const ORV_pointLight& light,
                            const ORV_material& material, const Vector3& normal, const ColorRGB& surfaceColor,
                            float distanceSquared);
// Transmitted direction for the unit ray direction; the mirror direction on total internal reflection.
Vector3 refractDirection(const Vector3& normal, const Vector3& direction, const ORV_material& material);
// Traces the eye ray of grid point (x, y) into a sample.
PixelSample tracePrimary(const ORV_scene& scene, TraceContext& context, int x, int y, const Ray& ray);
// Traces a reflected or transmitted ray into a colour.
ColorRGB traceSecondary(const ORV_scene& scene, TraceContext& context, const Ray& ray);
