/*
 * Builds the tables a frame's searches read, from the scene's lists. make gathers the shadow
 * casters first, because the cones and the flat forms both index by caster slot. It then makes one
 * cone per light and caster, the general objects' balls and flat forms, and the sphere rows. A
 * primitive whose worldBall fails gets an infinite reach, so neither skip test ever passes it
 * over.
 */
#include "tracer/searchtables.h"

#include <algorithm>

#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "tracer/light.h"
#include "tracer/rayoffsets.h"

void SearchTables::make(const PointerList<ORV_primitivePlane>& planes, const PointerList<ORV_primitiveSphere>& spheres,
                        const PointerList<ORV_primitiveBase>& generalObjects, const PointerList<ORV_pointLight>& lights,
                        int gridRows) {
    // The shadow casters of this frame, gathered once for every shadow ray.
    casters.clear();
    for (int i = 0; i < planes.count; ++i)
        if (planes[i]->castsShadows) casters.push_back(planes[i]);
    for (int i = 0; i < spheres.count; ++i)
        if (spheres[i]->castsShadows) casters.push_back(spheres[i]);
    for (int i = 0; i < generalObjects.count; ++i)
        if (generalObjects[i]->castsShadows) casters.push_back(generalObjects[i]);
    makeCasterCones(lights);
    makeObjectBalls(generalObjects);
    makeFlatForms(generalObjects);
    sortSpheresIntoRows(spheres, gridRows);
    isMade = true;
}

void SearchTables::makeFlatForms(const PointerList<ORV_primitiveBase>& generalObjects) {
    const size_t count = static_cast<size_t>(generalObjects.count);
    // Resized only when the count changes, so the forms persist across frames; each one is rebuilt
    // or cleared below.
    if (objectForms.size() != count) objectForms.resize(count);
    // Reset every frame: a slot stays null for planes, spheres and general objects without a made
    // form.
    casterForms.assign(casters.size(), nullptr);
    // Casters are the planes and spheres that cast shadows, then the general objects that do.
    size_t slot = casters.size();
    for (size_t i = 0; i < count; ++i)
        if (generalObjects[static_cast<int>(i)]->castsShadows) --slot;
    for (size_t i = 0; i < count; ++i) {
        const ORV_primitiveBase* object = generalObjects[static_cast<int>(i)];
        FlatCombination& form = objectForms[i];
        if (isCombination(object->kind()))
            form.make(*static_cast<const ORV_primitiveCSGBase*>(object));
        else
            form = FlatCombination();
        if (!object->castsShadows) continue;
        // casterForms points into objectForms and is valid only until objectForms is next resized.
        if (form.made()) casterForms[slot] = &form;
        ++slot;
    }
}

void SearchTables::sortSpheresIntoRows(const PointerList<ORV_primitiveSphere>& spheres, int gridRows) {
    sphereRowStart.clear();  // no rows: the searches walk the whole list
    // With no row table, sphereRow returns false and the eye search asks every sphere.
    if (gridRows <= 1) return;
    const int rows = gridRows;
    // Counting sort: row y's count goes into slot y + 1, so a prefix sum turns the counts into
    // start offsets.
    sphereRowStart.assign(static_cast<size_t>(rows) + 1, 0);
    // The rows of each sphere: its rectangle's, or all without one.
    const auto span = [&](const ORV_primitiveSphere* s, int& first, int& last) {
        first = 0;
        last = rows - 1;
        // A sphere without a valid rectangle is listed in every row. A rectangle clamped to an
        // empty span adds it to no row.
        if (!s->screenRectValid) return;
        first = std::max(first, s->screenRect.minY);
        last = std::min(last, s->screenRect.maxY);
    };
    int first, last;
    for (int i = 0; i < spheres.count; ++i) {
        span(spheres[i], first, last);
        for (int y = first; y <= last; ++y) sphereRowStart[static_cast<size_t>(y) + 1]++;
    }
    // Counts 2, 0, 1 over 3 rows give {0, 2, 0, 1}, which becomes {0, 2, 2, 3}.
    for (int y = 0; y < rows; ++y) sphereRowStart[static_cast<size_t>(y) + 1] += sphereRowStart[static_cast<size_t>(y)];
    sphereRowList.resize(static_cast<size_t>(sphereRowStart[static_cast<size_t>(rows)]));
    // The next free place in each row. Spheres are placed in list order, so each row keeps list
    // order.
    std::vector<int> fill(sphereRowStart.begin(), sphereRowStart.end() - 1);
    for (int i = 0; i < spheres.count; ++i) {
        span(spheres[i], first, last);
        for (int y = first; y <= last; ++y) sphereRowList[static_cast<size_t>(fill[static_cast<size_t>(y)]++)] = i;
    }
}

namespace {

// A primitive's world ball, its planes appended to cuts at firstCut.
struct GatheredBall {
    bool valid;
    double centre[3];
    double radius;
    int firstCut, cutCount;
};

GatheredBall gatherBall(const ORV_primitiveBase& p, std::vector<WorldCut>& cuts) {
    GatheredBall b;
    const size_t first = cuts.size();
    b.valid = p.worldBall(b.centre, b.radius, cuts);
    // The cuts of a failed ball are dropped, so its cutCount is 0 and the next ball's cuts follow
    // the last kept ones.
    if (!b.valid) cuts.resize(first);
    b.firstCut = static_cast<int>(first);
    b.cutCount = static_cast<int>(cuts.size() - first);
    return b;
}

}  // namespace

void SearchTables::makeObjectBalls(const PointerList<ORV_primitiveBase>& generalObjects) {
    const size_t count = static_cast<size_t>(generalObjects.count);
    objectBalls.resize(count);
    objectBallCuts.clear();
    for (size_t i = 0; i < count; ++i) {
        ObjectBall& ball = objectBalls[i];
        const GatheredBall b = gatherBall(*generalObjects[static_cast<int>(i)], objectBallCuts);
        if (!b.valid) {
            // An infinite reach2 makes objectMissed's comparison false, so this object is always
            // asked.
            ball = {{0.0f, 0.0f, 0.0f}, HUGE_VALF, 0, 0};
            continue;
        }
        const double* centre = b.centre;
        const double radius = b.radius;
        for (int k = 0; k < 3; ++k) ball.centre[k] = static_cast<float>(centre[k]);
        // The centre's single precision rounding, and that of the ray's
        // origin far from the world's origin, count as radius.
        const double far = std::fabs(centre[0]) + std::fabs(centre[1]) + std::fabs(centre[2]);
        // Radius 1 at (100, 0, 0): far is 100, so r is 1 + 0.001 + 0.0001 = 1.0011.
        const double r = radius + 1.0e-5 * far + 1.0e-4;
        // The factor (1 + s)(1 + 2s) r^2 from the bound in objectMissed, times 1.001 for rounding.
        ball.reach2 = static_cast<float>((1.0 + WORLD_BALL_SLACK) * (1.0 + 2.0 * WORLD_BALL_SLACK) * r * r * 1.001);
        ball.firstCut = b.firstCut;
        ball.cutCount = b.cutCount;
    }
}

void SearchTables::makeCasterCones(const PointerList<ORV_pointLight>& lights) {
    // The casters' balls, the same for every light.
    const size_t count = casters.size();
    // Each caster's ball is gathered once, into casterCuts, and reused for every light.
    std::vector<GatheredBall> balls(count);
    casterCuts.clear();
    for (size_t i = 0; i < count; ++i) balls[i] = gatherBall(*casters[i], casterCuts);
    lightCount = static_cast<size_t>(lights.count);
    // Light j's cones occupy [j * count, (j + 1) * count), which is the layout conesOf reads.
    cones.resize(lightCount * count);
    for (size_t j = 0; j < lightCount; ++j) {
        const ORV_pointLight& light = *lights[static_cast<int>(j)];
        const double at[3] = {light.position.x, light.position.y, light.position.z};
        const double atLength = std::sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]);
        for (size_t i = 0; i < count; ++i) {
            CasterCone& cone = cones[j * count + i];
            const GatheredBall& b = balls[i];
            if (!b.valid) {
                // An infinite reach makes r * r infinite in missesBall, so this caster is never
                // skipped.
                cone = {{0.0f, 0.0f, 0.0f}, 0.0f, HUGE_VALF, 0, 0};
                continue;
            }
            const double* centre = b.centre;
            const double radius = b.radius;
            cone.firstCut = b.firstCut;
            cone.cutCount = b.cutCount;
            const double w[3] = {centre[0] - at[0], centre[1] - at[1], centre[2] - at[2]};
            const double d = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            cone.toCentre[0] = static_cast<float>(w[0]);
            cone.toCentre[1] = static_cast<float>(w[1]);
            cone.toCentre[2] = static_cast<float>(w[2]);
            // Taken from the float components, the same values missesBall dots with the direction.
            cone.distance2 = cone.toCentre[0] * cone.toCentre[0] + cone.toCentre[1] * cone.toCentre[1] +
                             cone.toCentre[2] * cone.toCentre[2];
            // The ray starts up to REFLECT_OFFSET beyond the point, within
            // D + |point - light| of the centre; its line passes the light
            // within single precision rounding of the coordinates, which the
            // last term covers together with the rounding of this test.
            cone.reach = static_cast<float>(radius + WORLD_BALL_SLACK * (d + radius + REFLECT_OFFSET) +
                                            1.0e-5 * (atLength + d + radius) + 1.0e-4);
        }
    }
}
