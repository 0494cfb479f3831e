#include "tracer/shading.h"

#include <cmath>

#include "core/pointerlist.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/primitive.h"
#include "geometry/sphere.h"
#include "tracer/light.h"
#include "tracer/scene.h"

static inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

namespace {

// A ray and its terms for the flat forms, made when the first form asks.
struct LazyFlatRay {
    explicit LazyFlatRay(const Ray& r) : ray(r) {}

    const Ray& ray;
    mutable FlatRay terms;
    mutable bool made = false;

    const FlatRay& get() const {
        if (!made) {
            terms = FlatRay(ray);
            made = true;
        }
        return terms;
    }
};

// The nearest-hit search over the scene's lists, in the order that decides
// ties (spheres, planes, general objects; a later primitive wins a tie), for
// a Query that says how each primitive is asked: eachSphere(f) calls f for
// the spheres the ray may meet, sphere(s, hits) and other(p, hits) ask, and
// skipsObject(i) tells that general object i would find nothing.
template <class Query>
bool searchNearest(const ORV_scene& scene, const Query& ask, SurfaceHit& nearest, float& t) {
    float best = SEARCH_LIMIT;
    bool found = false;
    nearest.primitive = nullptr;
    // The record is copied with the nearest hit whatever kind of query wrote the list last.
    HitList hits;
    hits.surface = {0, {0.0f, 0.0f}};
    // Keeps (t, primitive) when t is at least as near as the best so far. Only a
    // kept hit counts as found: a distance beyond the search limit (infinity, for
    // instance) is never recorded, so it must not leave a hit without a primitive.
    const auto consider = [&](const ORV_primitiveBase* primitive) {
        float at;
        if (!firstPositiveHit(hits, at)) return;
        if (at <= best) {
            found = true;
            best = at;
            nearest.primitive = primitive;
            nearest.record = hits.surface;
        }
    };
    ask.eachSphere(scene, [&](const ORV_primitiveSphere* sphere) {
        reset(hits);
        if (ask.sphere(*sphere, hits)) consider(sphere);
    });
    for (int i = 0; i < scene.planes.count; ++i) {
        const ORV_primitiveBase* plane = scene.planes[i];
        reset(hits);
        if (ask.other(*plane, hits)) consider(plane);
    }
    const SearchTables& tables = scene.searchTables();
    for (int i = 0; i < scene.generalObjects.count; ++i) {
        const ORV_primitiveBase* object = scene.generalObjects[i];
        if (ask.skipsObject(static_cast<size_t>(i))) continue;
        // A combination's flat form answers with the first surface and its record.
        if (const FlatCombination* form = tables.flatObject(static_cast<size_t>(i))) {
            float at;
            SurfaceRecord record;
            if (ask.flat(*form, at, record) && at <= best) {
                found = true;
                best = at;
                nearest.primitive = object;
                nearest.record = record;
            }
            continue;
        }
        reset(hits);
        if (ask.other(*object, hits)) consider(object);
    }
    t = best;
    return found;
}

// An eye ray through grid point (x, y): spheres culled by their screen
// rectangles (only those whose rectangle spans row y, still in list order;
// no virtual call), every primitive asked for that grid point.
struct EyeQuery {
    const Ray& ray;
    int x, y;
    QueryContext& query;

    template <class F>
    void eachSphere(const ORV_scene& scene, const F& f) const {
        const int* first;
        const int* end;
        if (scene.searchTables().sphereRow(y, first, end)) {
            for (const int* k = first; k < end; ++k) f(scene.spheres[*k]);
        } else {
            for (int i = 0; i < scene.spheres.count; ++i) f(scene.spheres[i]);
        }
    }
    bool sphere(const ORV_primitiveSphere& s, HitList& hits) const {
        return s.ORV_primitiveSphere::intersectEye(ray, x, y, hits, query);
    }
    bool other(const ORV_primitiveBase& p, HitList& hits) const { return p.intersectEye(ray, x, y, hits, query); }
    bool flat(const FlatCombination& form, float& t, SurfaceRecord& record) const {
        return form.nearestEye(flatRay.get(), x, y, t, record, query);
    }
    LazyFlatRay flatRay;
    bool skipsObject(size_t) const { return false; }
};

// Any ray: every sphere and plane asked; general objects whose ball the
// ray's line surely misses are not asked, their queries would find nothing.
struct RayQuery {
    RayQuery(const ORV_scene& scene, const Ray& r, QueryContext& q) : ray(r), query(q), tables(scene.searchTables()) {
        const float unit = dot(ray.direction, ray.direction) - 1.0f;
        cull = tables.hasObjectBalls(static_cast<size_t>(scene.generalObjects.count)) &&
               std::fabs(unit) <= static_cast<float>(WORLD_BALL_UNIT);
    }

    template <class F>
    void eachSphere(const ORV_scene& scene, const F& f) const {
        for (int i = 0; i < scene.spheres.count; ++i) f(scene.spheres[i]);
    }
    bool sphere(const ORV_primitiveSphere& s, HitList& hits) const {
        return s.ORV_primitiveSphere::intersect(ray, hits, query);
    }
    bool other(const ORV_primitiveBase& p, HitList& hits) const { return p.intersect(ray, hits, query); }
    bool flat(const FlatCombination& form, float& t, SurfaceRecord& record) const {
        return form.nearest(flatRay.get(), t, record, query);
    }
    bool skipsObject(size_t i) const {
        if (!cull) return false;
        query.counts().bound++;
        return tables.objectMissed(i, ray);
    }

    const Ray& ray;
    QueryContext& query;
    const SearchTables& tables;
    bool cull;
    LazyFlatRay flatRay{ray};
};

}  // namespace

bool findNearestPrimary(const ORV_scene& scene, TraceContext& context, const Ray& ray, int x, int y,
                        SurfaceHit& nearest, float& t) {
    context.query.rayKind = RAY_EYE;
    return searchNearest(scene, EyeQuery{ray, x, y, context.query, LazyFlatRay(ray)}, nearest, t);
}

bool findNearest(const ORV_scene& scene, TraceContext& context, const Ray& ray, SurfaceHit& nearest, float& t) {
    context.query.rayKind = RAY_MIRROR_GLASS;
    return searchNearest(scene, RayQuery(scene, ray, context.query), nearest, t);
}

// True when the primitive blocks the shadow ray before the light; its flat
// form answers when it has one.
static inline bool blocks(const ORV_primitiveBase* primitive, const FlatCombination* form, const LazyFlatRay& shadow,
                          float distanceSquared, QueryContext& query) {
    if (form != nullptr) return form->blocks(shadow.get(), distanceSquared, query);
    HitList hits;
    reset(hits);
    if (!primitive->intersect(shadow.ray, hits, query)) return false;
    float t;
    return firstPositiveHit(hits, t) && t * t < distanceSquared;
}

// Searches one list for a shadow caster other than the cached occluder that
// blocks the ray before the light; the first one found is remembered.
template <class T>
static inline bool listBlocks(const PointerList<T>& list, OccluderCache& cached, const Ray& ray, float distanceSquared,
                              QueryContext& query) {
    const ORV_primitiveBase* const skipped = cached.primitive;
    for (int i = 0; i < list.count; ++i) {
        const ORV_primitiveBase* p = list[i];
        if (!p->castsShadows || p == skipped) continue;
        if (blocks(p, nullptr, LazyFlatRay{ray}, distanceSquared, query)) {
            cached = {p, -1};
            return true;
        }
    }
    return false;
}

bool isShadowed(const ORV_scene& scene, TraceContext& context, const Vector3& point, int lightIndex,
                const Vector3& toLight, float distanceSquared) {
    context.rays.shadow++;
    QueryContext& query = context.query;
    query.rayKind = RAY_SHADOW;
    Ray ray;
    ray.origin = {point.x + REFLECT_OFFSET * toLight.x, point.y + REFLECT_OFFSET * toLight.y,
                  point.z + REFLECT_OFFSET * toLight.z};
    ray.direction = toLight;
    OccluderCache& cached = context.occluder(&scene, lightIndex);
    const SearchTables& tables = scene.searchTables();
    const LazyFlatRay shadow{ray};
    if (tables.hasCones(lightIndex)) {
        // The last occluder of this light first, whatever its castsShadows
        // flag; then the same primitives as below in the same order, without
        // the ones that cast no shadow. Casters whose ball the ray's line
        // surely misses are not asked: their queries would find nothing.
        const std::vector<const ORV_primitiveBase*>& casters = tables.shadowCasters();
        const CasterCone* cones = tables.conesOf(lightIndex);
        const size_t count = casters.size();
        const float unit = dot(toLight, toLight) - 1.0f;
        const bool cull = std::fabs(unit) <= static_cast<float>(WORLD_BALL_UNIT);
        const float pointShare = static_cast<float>(WORLD_BALL_SLACK) * std::sqrt(distanceSquared);
        if (cached.primitive != nullptr) {
            const size_t slot = static_cast<size_t>(cached.casterSlot);
            const bool known = slot < count && casters[slot] == cached.primitive;
            const bool tested = cull && known;
            if (tested) query.counts().bound++;
            const bool missed = tested && tables.casterMissed(cones[slot], toLight, pointShare);
            const FlatCombination* form = known ? tables.flatCaster(slot) : nullptr;
            if (!missed && blocks(cached.primitive, form, shadow, distanceSquared, query)) return true;
        }
        const ORV_primitiveBase* const skipped = cached.primitive;
        for (size_t i = 0; i < count; ++i) {
            const ORV_primitiveBase* p = casters[i];
            if (p == skipped) continue;
            if (cull) {
                query.counts().bound++;
                if (tables.casterMissed(cones[i], toLight, pointShare)) continue;
            }
            if (blocks(p, tables.flatCaster(i), shadow, distanceSquared, query)) {
                cached = {p, static_cast<int>(i)};
                return true;
            }
        }
        return false;
    }
    // The last occluder of this light first, then planes, spheres and general objects.
    if (cached.primitive != nullptr && blocks(cached.primitive, nullptr, shadow, distanceSquared, query)) return true;
    return listBlocks(scene.planes, cached, ray, distanceSquared, query) ||
           listBlocks(scene.spheres, cached, ray, distanceSquared, query) ||
           listBlocks(scene.generalObjects, cached, ray, distanceSquared, query);
}

// Specular factor max(0, N.H)^power * intensity with H = normalize(L + V).
static inline float specularFactor(const Vector3& toLight, const Vector3& toViewer, const ORV_pointLight& light,
                                   const ORV_material& material, const Vector3& normal) {
    Vector3 h = {toLight.x + toViewer.x, toLight.y + toViewer.y, toLight.z + toViewer.z};
    // Light and viewer exactly opposite: no half vector, and no highlight
    // from a light straight behind the surface.
    float nh = 0.0f;
    if (h.x != 0.0f || h.y != 0.0f || h.z != 0.0f) {
        normalize(h);
        nh = dot(normal, h);
        if (nh < 0.0f) nh = 0.0f;
    }
    return std::pow(nh, material.specularPower()) * light.intensity;
}

void shadeLightSeparate(const Vector3& toLight, const Vector3& toViewer, const ORV_pointLight& light,
                        const ORV_material& material, const Vector3& normal, float distanceSquared, ColorRGB& diffuse,
                        ColorRGB& highlight) {
    float nl = dot(normal, toLight);
    if (nl < 0.0f) nl = 0.0f;
    const float k = nl * light.intensity;
    diffuse = {k * light.lightColor.r, k * light.lightColor.g, k * light.lightColor.b};
    if (material.hasSpecular()) {
        const float s = specularFactor(toLight, toViewer, light, material, normal);
        highlight = {s * material.specularColor.r * light.lightColor.r,
                     s * material.specularColor.g * light.lightColor.g,
                     s * material.specularColor.b * light.lightColor.b};
    } else {
        highlight = {0.0f, 0.0f, 0.0f};
    }
    // Attenuation dims the diffuse light only.
    if (light.attenuates()) {
        float a = light.attenuation() * distanceSquared;
        if (a < 1.0f) a = 1.0f;
        diffuse = {diffuse.r / a, diffuse.g / a, diffuse.b / a};
    }
}

ColorRGB shadeLightCombined(const Vector3& toLight, const Vector3& toViewer, const ORV_pointLight& light,
                            const ORV_material& material, const Vector3& normal, const ColorRGB& surfaceColor,
                            float distanceSquared) {
    float nl = dot(normal, toLight);
    if (nl < 0.0f) nl = 0.0f;
    const float k = nl * light.intensity;
    ColorRGB c;
    if (material.hasSpecular()) {
        const float s = specularFactor(toLight, toViewer, light, material, normal);
        c = {(s * material.specularColor.r + k * surfaceColor.r) * light.lightColor.r,
             (s * material.specularColor.g + k * surfaceColor.g) * light.lightColor.g,
             (s * material.specularColor.b + k * surfaceColor.b) * light.lightColor.b};
    } else {
        c = {k * surfaceColor.r * light.lightColor.r, k * surfaceColor.g * light.lightColor.g,
             k * surfaceColor.b * light.lightColor.b};
    }
    if (light.attenuates()) {
        float a = light.attenuation() * distanceSquared;
        if (a < 1.0f) a = 1.0f;
        c = {c.r / a, c.g / a, c.b / a};
    }
    return c;
}

Vector3 refractDirection(const Vector3& normal, const Vector3& direction, const ORV_material& material) {
    const Vector3 v = {-direction.x, -direction.y, -direction.z};
    const float c = dot(normal, v);
    // Entering on the side the normal points to, or leaving from inside.
    const bool entering = c >= 0.0f;
    const float eta = entering ? material.ratioEnter() : material.ratioLeave();
    const float eta2 = entering ? material.ratioEnterSquared() : material.ratioLeaveSquared();
    const float k = 1.0f - (1.0f - c * c) * eta2;
    // Total internal reflection: the mirror direction.
    if (k < 0.0f) {
        const float c2 = 2.0f * c;
        return {c2 * normal.x - v.x, c2 * normal.y - v.y, c2 * normal.z - v.z};
    }
    const float root = std::sqrt(k);
    const float t = entering ? eta * c - root : eta * c + root;
    return {t * normal.x - eta * v.x, t * normal.y - eta * v.y, t * normal.z - eta * v.z};
}

// Ray from p, offset along dir, travelling along dir.
static inline Ray offsetRay(const Vector3& p, const Vector3& dir, float offset) {
    Ray r;
    r.origin = {p.x + offset * dir.x, p.y + offset * dir.y, p.z + offset * dir.z};
    r.direction = dir;
    return r;
}

// Transmitted ray along dir from p, where ray met the primitive hit at
// distance t. The intersection tests take ray directions to be unit vectors;
// eye-ray directions are a few units in the last place longer or shorter (the
// view's table turned by the camera and by the object's frame), and the
// error this gives a hit grows with the square of its distance: at the bird of
// Redud Izud, 14 to 17 units away, the point lies up to 1e-4 off the surface,
// as far as TRANSMIT_OFFSET reaches, so the ray would start on the wrong side
// and meet the surface it leaves once more (the glass showed grainy dots). The
// surface is therefore found again from REFIND_DISTANCE back along the same
// line, where that error vanishes, and the offset is taken from there. A hit
// nearer than that is exact enough as it is (and searching back from it could
// find the surface the ray came from); a search that meets another surface
// keeps the first point.
static inline Ray transmittedRay(const ORV_primitiveBase* hit, const Ray& ray, float t, const Vector3& p,
                                 const Vector3& dir, QueryContext& query) {
    if (t <= REFIND_DISTANCE) return offsetRay(p, dir, TRANSMIT_OFFSET);
    const Ray near = offsetRay(p, ray.direction, -REFIND_DISTANCE);
    query.rayKind = RAY_MIRROR_GLASS;
    HitList hits;
    reset(hits);
    float again;
    if (!hit->intersect(near, hits, query) || !firstPositiveHit(hits, again) ||
        std::fabs(again - REFIND_DISTANCE) > REFIND_TOLERANCE)
        return offsetRay(p, dir, TRANSMIT_OFFSET);
    return offsetRay(offsetRay(near.origin, near.direction, again).origin, dir, TRANSMIT_OFFSET);
}

// Mirror direction 2(N.V)N - V.
static inline Vector3 mirrorDirection(const Vector3& n, const Vector3& v) {
    const float c2 = 2.0f * dot(n, v);
    return {c2 * n.x - v.x, c2 * n.y - v.y, c2 * n.z - v.z};
}

static inline bool finite(const ColorRGB& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }

// True when the light's term at this point is exactly zero, lit or not: it
// shines on the surface from behind (N.L <= 0, so the diffuse factor is 0)
// and gives no highlight (no specular, or N.H <= 0 with a positive power),
// with every factor finite so that the products stay zero. surface is the
// surface colour for the combined term, null for the separate one. Such a
// light needs no shadow ray.
static inline bool zeroTerm(const Vector3& l, const Vector3& v, const ORV_pointLight& light,
                            const ORV_material& material, const Vector3& normal, float d2, const ColorRGB* surface) {
    if (!(dot(normal, l) <= 0.0f)) return false;
    if (!std::isfinite(light.intensity) || !finite(light.lightColor) || !std::isfinite(d2)) return false;
    if (light.attenuates() && !std::isfinite(light.attenuation())) return false;
    if (surface != nullptr && !finite(*surface)) return false;
    if (!material.hasSpecular()) return true;
    if (!(material.specularPower() > 0.0f) || !finite(material.specularColor)) return false;
    // H as specularFactor forms it.
    Vector3 h = {l.x + v.x, l.y + v.y, l.z + v.z};
    normalize(h);
    return dot(normal, h) <= 0.0f;
}

// Unit vector l from p towards the light and its squared distance d2; false
// when the light is out of range.
static inline bool lightInRange(const Vector3& p, const ORV_pointLight& light, Vector3& l, float& d2) {
    const Vector3 d = {light.position.x - p.x, light.position.y - p.y, light.position.z - p.z};
    d2 = dot(d, d);
    if (d2 > light.rangeSquared()) return false;
    const float len = std::sqrt(d2);
    // A light exactly on the point has no direction; it lights its
    // neighbours at a grazing angle (N.L near 0), so it gives this point nothing.
    if (len == 0.0f) return false;
    l = {d.x / len, d.y / len, d.z / len};
    return true;
}

namespace {

// What a surface gives an eye ray, kept as the sample's separate parts for
// the block fills: ambient and diffuse light apart from the highlight, which
// takes the specular terms, what mirrors and glass pass on, and the fog.
struct EyeSurface {
    PixelSample& s;

    ColorRGB& surfaceColor() { return s.surfaceColor; }
    float* uv() { return s.uv; }
    bool& seam() { return s.seam; }
    void ambient(float a) {
        s.light = {a, a, a};
        s.highlight = {0.0f, 0.0f, 0.0f};
    }
    void unlit() {
        s.light = {1.0f, 1.0f, 1.0f};
        s.highlight = {0.0f, 0.0f, 0.0f};
    }
    // The surface colour zeroTerm checks: none, the light is kept apart from it.
    const ColorRGB* litColor() const { return nullptr; }
    void addLight(const Vector3& l, const Vector3& v, const ORV_pointLight& light, const ORV_material& m,
                  const Vector3& n, float d2) {
        ColorRGB diffuse, highlight;
        shadeLightSeparate(l, v, light, m, n, d2, diffuse, highlight);
        s.light.r += diffuse.r;
        s.light.g += diffuse.g;
        s.light.b += diffuse.b;
        s.highlight.r += highlight.r;
        s.highlight.g += highlight.g;
        s.highlight.b += highlight.b;
    }
    // Eye rays never nest, so their depth always allows a reflection, and the
    // transmitted ray is always traced.
    static bool mayReflect(const TraceContext& context) { return context.primaryDepth <= MAX_REFLECT_DEPTH; }
    static bool mayTransmit(const TraceContext&) { return true; }
    // A reflected or transmitted colour with its weight joins the highlight.
    void addPassedOn(float weight, const ColorRGB& c) {
        s.highlight.r += weight * c.r;
        s.highlight.g += weight * c.g;
        s.highlight.b += weight * c.b;
    }
    // Fog fades through the light; the fog colour joins the highlight.
    void fog(const ORV_scene& scene, float t) {
        if (t >= scene.fogDistance) {
            s.light = {0.0f, 0.0f, 0.0f};
            s.highlight.r += scene.fogColor.r;
            s.highlight.g += scene.fogColor.g;
            s.highlight.b += scene.fogColor.b;
        } else {
            const float f = (scene.fogDistance - t) * scene.fogInverse;
            s.light.r *= f;
            s.light.g *= f;
            s.light.b *= f;
            s.highlight.r += (1.0f - f) * scene.fogColor.r;
            s.highlight.g += (1.0f - f) * scene.fogColor.g;
            s.highlight.b += (1.0f - f) * scene.fogColor.b;
        }
    }
};

// What a surface gives a reflected or transmitted ray: one colour.
struct RaySurface {
    ColorRGB colour;
    ColorRGB surface;
    float coordinates[2];
    bool seamAt = false;

    ColorRGB& surfaceColor() { return surface; }
    float* uv() { return coordinates; }
    bool& seam() { return seamAt; }
    void ambient(float a) { colour = {a * surface.r, a * surface.g, a * surface.b}; }
    void unlit() { colour = surface; }
    const ColorRGB* litColor() const { return &surface; }
    void addLight(const Vector3& l, const Vector3& v, const ORV_pointLight& light, const ORV_material& m,
                  const Vector3& n, float d2) {
        const ColorRGB c = shadeLightCombined(l, v, light, m, n, surface, d2);
        colour.r += c.r;
        colour.g += c.g;
        colour.b += c.b;
    }
    // Mirrors reflect up to the depth limit; a transmitted ray beyond the
    // nesting bound is refused (black).
    static bool mayReflect(const TraceContext& context) { return context.secondaryDepth <= MAX_REFLECT_DEPTH; }
    static bool mayTransmit(const TraceContext& context) { return context.secondaryDepth < MAX_TRANSMIT_DEPTH; }
    void addPassedOn(float weight, const ColorRGB& c) {
        colour.r += weight * c.r;
        colour.g += weight * c.g;
        colour.b += weight * c.b;
    }
    // Fog blends towards the fog colour with distance.
    void fog(const ORV_scene& scene, float t) {
        if (t >= scene.fogDistance) {
            colour = scene.fogColor;
        } else {
            const float f = (scene.fogDistance - t) * scene.fogInverse;
            colour = {f * colour.r + (1.0f - f) * scene.fogColor.r, f * colour.g + (1.0f - f) * scene.fogColor.g,
                      f * colour.b + (1.0f - f) * scene.fogColor.b};
        }
    }
};

// What happens where a ray met the surface of a search at distance t: the
// material, normal and colour there, ambient light and every light in range
// that the point does not face away from and nothing shadows, the mirror
// reflection, the transmitted ray (bent when the material refracts), and the
// fog. Surface keeps the terms (EyeSurface or RaySurface); the material is
// returned.
template <class Surface>
const ORV_material* shadeSurface(const ORV_scene& scene, TraceContext& context, const Ray& ray, SurfaceHit& surface,
                                 float t, Surface& terms) {
    // Hit point, material, normal, then colour (getColor reads what getNormal left in the hit).
    const ORV_primitiveBase* hit = surface.primitive;
    const Vector3 p = {ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                       ray.origin.z + t * ray.direction.z};
    const Vector3 v = {-ray.direction.x, -ray.direction.y, -ray.direction.z};
    const ORV_material* m = hit->getMaterial(surface);
    Vector3 n;
    hit->getNormal(surface, p, n);
    terms.seam() = false;
    hit->getColor(surface, terms.surfaceColor(), terms.uv(), terms.seam());

    // Ambient, then each light in range and not shadowed.
    if (hit->shaded) {
        terms.ambient(m->ambient);
        for (int i = 0; i < scene.lights.count; ++i) {
            const ORV_pointLight& light = *scene.lights[i];
            Vector3 l;
            float d2;
            if (!lightInRange(p, light, l, d2)) continue;
            if (zeroTerm(l, v, light, *m, n, d2, terms.litColor())) continue;
            if (isShadowed(scene, context, p, i, l, d2)) continue;
            terms.addLight(l, v, light, *m, n, d2);
        }
    } else {
        terms.unlit();
    }

    // Mirror reflection.
    if (m->hasReflection() && Surface::mayReflect(context)) {
        const Vector3 r = mirrorDirection(n, v);
        terms.addPassedOn(m->reflection(), traceSecondary(scene, context, offsetRay(p, r, REFLECT_OFFSET)));
    }

    // Transmitted ray, bent when the material refracts.
    if (m->hasTransparency() && Surface::mayTransmit(context)) {
        const Vector3 dir = m->hasRefraction() ? refractDirection(n, ray.direction, *m) : ray.direction;
        terms.addPassedOn(m->transparency(),
                          traceSecondary(scene, context, transmittedRay(hit, ray, t, p, dir, context.query)));
    }

    if (scene.fogEnabled) terms.fog(scene, t);
    return m;
}

}  // namespace

PixelSample tracePrimary(const ORV_scene& scene, TraceContext& context, int x, int y, const Ray& ray) {
    context.primaryDepth++;
    context.rays.primary++;
    PixelSample s;
    s.uv[0] = s.uv[1] = 0.0f;
    SurfaceHit surface;
    float t;
    if (!findNearestPrimary(scene, context, ray, x, y, surface, t)) {
        // Miss: black or fog, full light, the miss marker.
        s.surfaceColor = scene.fogEnabled ? scene.fogColor : ColorRGB{0.0f, 0.0f, 0.0f};
        s.light = {1.0f, 1.0f, 1.0f};
        s.highlight = {0.0f, 0.0f, 0.0f};
        s.seam = false;
        s.primitive = &missMarker;
        s.material = &missMarker.material;
    } else {
        EyeSurface terms{s};
        s.material = shadeSurface(scene, context, ray, surface, t, terms);
        s.primitive = surface.primitive;
    }
    context.primaryDepth--;
    return s;
}

ColorRGB traceSecondary(const ORV_scene& scene, TraceContext& context, const Ray& ray) {
    context.secondaryDepth++;
    context.rays.secondary++;
    SurfaceHit surface;
    float t;
    ColorRGB colour;
    if (!findNearest(scene, context, ray, surface, t)) {
        colour = scene.fogEnabled ? scene.fogColor : ColorRGB{0.0f, 0.0f, 0.0f};
    } else {
        RaySurface terms;
        shadeSurface(scene, context, ray, surface, t, terms);
        colour = terms.colour;
    }
    context.secondaryDepth--;
    return colour;
}
