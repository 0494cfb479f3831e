// What the nearest-hit searches and the shadow test read to skip work in a
// frame, made by the scene's frame set-up after its primitives are prepared:
// the spheres each row of the screen may show, the shadow casters with their
// world balls as each light sees them, and the world balls of the general
// objects. Every skip is exact: a skipped query would have found nothing.
// The combinations among the general objects are also flattened into world
// space (geometry/flatcsg.h), and the searches ask those forms instead.
// A scene that was never set up has no tables, and its searches walk the
// lists instead.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/pointerlist.h"
#include "core/vecmath.h"
#include "geometry/flatcsg.h"
#include "geometry/primitive.h"

class ORV_pointLight;
class ORV_primitivePlane;
class ORV_primitiveSphere;

// A general object's world ball (ORV_primitiveBase::worldBall) in the form
// the nearest-hit search of mirror and glass rays tests it.
struct ObjectBall {
    float centre[3];
    float reach2;  // the squared radius with the slack for rays from afar; infinite: always asked
    int firstCut;  // the planes the ball relies on: objectBallCuts[firstCut .. firstCut + cutCount - 1]
    int cutCount;
};

// A shadow caster's world ball as seen from a light in this frame. A shadow
// ray runs from a point straight at the light, so its line passes the ball's
// centre at the distance the line through the light does: farther than
// reach plus WORLD_BALL_SLACK times the point's distance from the light, and
// the caster has nothing on it.
struct CasterCone {
    float toCentre[3];  // the ball's centre minus the light's position
    float distance2;    // |toCentre|^2
    float reach;        // the ball's radius with all slack but the point's share; infinite: always asked
    int firstCut;       // the planes the ball relies on: casterCuts[firstCut .. firstCut + cutCount - 1]
    int cutCount;

    // True when the line from a point at distance `pointShare / WORLD_BALL_SLACK`
    // along unit direction toLight surely misses the ball. NaN never misses.
    bool missesBall(const Vector3& toLight, float pointShare) const {
        const float along = toCentre[0] * toLight.x + toCentre[1] * toLight.y + toCentre[2] * toLight.z;
        const float r = reach + pointShare;
        return distance2 - along * along > r * r;
    }
};

class SearchTables {
public:
    // What objectMissed keeps of |l|^2: 1 - s (1 + 2 s) less room for rounding.
    static constexpr float OBJECT_BALL_KEEP = 0.9895f;

    // The tables of this frame for the scene's lists, after every primitive's
    // prepareFrame; the sphere rows for an eye-ray grid of gridRows rows (0:
    // none, the eye search then asks every sphere).
    void make(const PointerList<ORV_primitivePlane>& planes, const PointerList<ORV_primitiveSphere>& spheres,
              const PointerList<ORV_primitiveBase>& generalObjects, const PointerList<ORV_pointLight>& lights,
              int gridRows);
    // True once made.
    bool made() const { return isMade; }

    // The spheres an eye ray through grid row y may meet: indices into the
    // scene's spheres in list order, [*first, *end). False when the tables
    // have no such row: every sphere must be asked.
    bool sphereRow(int y, const int*& first, const int*& end) const {
        if (y < 0 || static_cast<size_t>(y) + 1 >= sphereRowStart.size()) return false;
        first = sphereRowList.data() + sphereRowStart[static_cast<size_t>(y)];
        end = sphereRowList.data() + sphereRowStart[static_cast<size_t>(y) + 1];
        return true;
    }

    // The primitives with castsShadows set: planes, then spheres, then
    // general objects, each in list order.
    const std::vector<const ORV_primitiveBase*>& shadowCasters() const { return casters; }
    // True when the cones of light `light` (its index in the scene) were made.
    bool hasCones(int light) const { return isMade && light >= 0 && static_cast<size_t>(light) < lightCount; }
    // The cones of light `light` (hasCones(light) must hold), one for each
    // caster of shadowCasters.
    const CasterCone* conesOf(int light) const { return cones.data() + static_cast<size_t>(light) * casters.size(); }
    // True when a shadow ray along toLight (of unit length), from a point
    // pointShare / WORLD_BALL_SLACK away from the light, surely finds nothing
    // on the caster whose cone (of that light) this is.
    bool casterMissed(const CasterCone& cone, const Vector3& toLight, float pointShare) const {
        return cone.missesBall(toLight, pointShare) &&
               !nearParallelToCut(casterCuts, cone.firstCut, cone.cutCount, toLight);
    }

    // True when the balls of the general objects were made for `count` objects.
    bool hasObjectBalls(size_t count) const { return isMade && objectBalls.size() == count; }
    // True when the line of a ray of unit length surely misses the ball of
    // general object i (and runs near parallel to none of the planes it
    // relies on): its query would find nothing. With l the offset of the
    // centre from the ray's origin, the contract of worldBall asks for a
    // distance beyond r + s (|l| + r), s = WORLD_BALL_SLACK; squared, that is at most
    //   (1 + s)^2 r^2 + 2 s (1 + s) r |l| + s^2 |l|^2
    //   <= (1 + s)(1 + 2 s) r^2 + s (1 + 2 s) |l|^2     (2 r |l| <= r^2 + |l|^2),
    // which reach2 and OBJECT_BALL_KEEP hold with room for the rounding of
    // this test and for directions up to WORLD_BALL_UNIT off unit length.
    bool objectMissed(size_t i, const Ray& ray) const {
        const ObjectBall& ball = objectBalls[i];
        const float lx = ball.centre[0] - ray.origin.x, ly = ball.centre[1] - ray.origin.y,
                    lz = ball.centre[2] - ray.origin.z;
        const Vector3& d = ray.direction;
        const float along = lx * d.x + ly * d.y + lz * d.z;
        const float ll = lx * lx + ly * ly + lz * lz;
        return OBJECT_BALL_KEEP * ll - along * along > ball.reach2 &&
               !nearParallelToCut(objectBallCuts, ball.firstCut, ball.cutCount, d);
    }

    // The flat form of general object i, null when it has none this frame.
    const FlatCombination* flatObject(size_t i) const {
        return i < objectForms.size() && objectForms[i].made() ? &objectForms[i] : nullptr;
    }
    // The flat form of shadow caster `slot` (see shadowCasters), or null.
    const FlatCombination* flatCaster(size_t slot) const {
        return slot < casterForms.size() ? casterForms[slot] : nullptr;
    }

private:
    void makeFlatForms(const PointerList<ORV_primitiveBase>& generalObjects);
    void sortSpheresIntoRows(const PointerList<ORV_primitiveSphere>& spheres, int gridRows);
    void makeObjectBalls(const PointerList<ORV_primitiveBase>& generalObjects);
    void makeCasterCones(const PointerList<ORV_pointLight>& lights);

    bool isMade = false;
    std::vector<int> sphereRowStart;  // row y's spheres: sphereRowList[sphereRowStart[y] .. sphereRowStart[y + 1] - 1]
    std::vector<int> sphereRowList;
    std::vector<const ORV_primitiveBase*> casters;
    size_t lightCount = 0;
    std::vector<CasterCone> cones;  // light j's cone of caster i at [j * casters.size() + i]
    std::vector<WorldCut> casterCuts;
    std::vector<ObjectBall> objectBalls;  // of the general objects, in list order
    std::vector<WorldCut> objectBallCuts;
    std::vector<FlatCombination> objectForms;  // of the general objects, in list order (kept from frame to frame)
    std::vector<const FlatCombination*> casterForms;  // of the shadow casters, in their order
};
