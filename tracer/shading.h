// Ray shading: nearest-hit searches, the shadow test, per-light terms,
// refraction, fog, and the eye-ray and secondary-ray traces.
#pragma once

#include "core/vecmath.h"
#include "tracer/pixelsample.h"
#include "tracer/rayoffsets.h"
#include "tracer/tracecontext.h"

class ORV_scene;
class ORV_pointLight;
class ORV_material;
class ORV_primitiveBase;
struct SurfaceHit;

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
// Nearest visible hit of any ray; general objects whose world ball the ray's
// line surely misses are not asked.
bool findNearest(const ORV_scene& scene, TraceContext& context, const Ray& ray, SurfaceHit& nearest, float& t);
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
