/*
 * Builds compound solids by allocating primitives with new, copying a material into each and
 * linking them as operandA and operandB of difference or intersection nodes. Helpers in the
 * anonymous namespace make a plane turned about one axis, a cylinder of a given radius and the
 * two-plane cut that segments and slices share. Tubes and rings reuse the segment and slice
 * builders and then subtract an inner cylinder. Every leaf plane is fully oriented when it is
 * built, but the combination roots are returned unplaced.
 */
#include "geometry/objectcreator.h"

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/cylinder.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace {

enum class Axis { None, X, Z };

// A plane with its material, turned from identity about one axis, placed and applied.
ORV_primitivePlane* makePlane(const ORV_material& material, Axis axis, float angle, const Vector3& position) {
    ORV_primitivePlane* plane = new ORV_primitivePlane();
    plane->setMaterial(material);
    setIdentity(plane->orientation);
    if (axis == Axis::X) plane->rotateX(angle);
    if (axis == Axis::Z) plane->rotateZ(angle);
    plane->position = position;
    plane->applyOrientation();
    return plane;
}

// A two-operand combination with its (unconsulted) material.
template <class Combination>
Combination* combine(Combination* c, const ORV_material& material, ORV_primitiveBase* a, ORV_primitiveBase* b) {
    c->setMaterial(material);
    c->operandA = a;
    c->operandB = b;
    return c;
}

// (solid - bottom plane) - top plane: the cut shape of segments and slices.
ORV_primitiveCSGDiff* cutBetween(ORV_primitiveBase* solid, float zMin, float zMax, const ORV_material& side,
                                 const ORV_material& bottom, const ORV_material& top) {
    // The side material is given to both difference nodes. The result is (solid - bottomPlane) -
    // topPlane, so the top plane is operandB of the root and the bottom plane is operandB one
    // level down.
    ORV_primitiveCSGDiff* outer = new ORV_primitiveCSGDiff();
    // The bottom plane removes z <= zMin; its +z normal, reversed, faces -z.
    ORV_primitivePlane* bottomPlane = makePlane(bottom, Axis::X, QUARTER_TURN, {0.0f, 0.0f, zMin});
    ORV_primitiveCSGDiff* inner = combine(new ORV_primitiveCSGDiff(), side, solid, bottomPlane);
    // The top plane removes z >= zMax; the top cap faces +z.
    ORV_primitivePlane* topPlane = makePlane(top, Axis::X, -QUARTER_TURN, {0.0f, 0.0f, zMax});
    return combine(outer, side, inner, topPlane);
}

ORV_primitiveCylinder* makeCylinder(float radius, const ORV_material& material) {
    ORV_primitiveCylinder* cylinder = new ORV_primitiveCylinder();
    cylinder->setRadius(radius);
    cylinder->setMaterial(material);
    return cylinder;
}

}  // namespace

// The owner argument is ignored, and this behaves like the default constructor.
ORV_objectCreator::ORV_objectCreator(ORV_scene* /*owner*/) {}

ORV_objectCreator::~ORV_objectCreator() = default;

ORV_primitiveCSGDiff* ORV_objectCreator::createCylinderSegment(float radius, float zMin, float zMax,
                                                               const ORV_material& side, const ORV_material& bottom,
                                                               const ORV_material& top) {
    return cutBetween(makeCylinder(radius, side), zMin, zMax, side, bottom, top);
}

ORV_primitiveCSGDiff* ORV_objectCreator::createSphereSlice(float radius, float zMin, float zMax,
                                                           const ORV_material& sphere, const ORV_material& bottom,
                                                           const ORV_material& top) {
    ORV_primitiveSphere* ball = new ORV_primitiveSphere();
    ball->setRadius(radius);
    ball->setMaterial(sphere);
    return cutBetween(ball, zMin, zMax, sphere, bottom, top);
}

ORV_primitiveCSGDiff* ORV_objectCreator::createTube(float outerRadius, float innerRadius, float height,
                                                    const ORV_material& outer, const ORV_material& inner,
                                                    const ORV_material& cap) {
    // For example, height 2 gives halfHeight 1, so the segment spans -1 < z < 1. The same cap
    // material is used for both ends.
    const float halfHeight = height / 2.0f;
    ORV_primitiveCSGDiff* segment = createCylinderSegment(outerRadius, -halfHeight, halfHeight, outer, cap, cap);
    // The infinite inner cylinder pierces both caps.
    return combine(new ORV_primitiveCSGDiff(), inner, segment, makeCylinder(innerRadius, inner));
}

ORV_primitiveCSGDiff* ORV_objectCreator::createSphereRing(float outerRadius, float innerRadius, float height,
                                                          const ORV_material& sphere, const ORV_material& inner,
                                                          const ORV_material& cap) {
    const float halfHeight = height / 2.0f;
    ORV_primitiveCSGDiff* slice = createSphereSlice(outerRadius, -halfHeight, halfHeight, sphere, cap, cap);
    return combine(new ORV_primitiveCSGDiff(), inner, slice, makeCylinder(innerRadius, inner));
}

ORV_primitiveCSGInter* ORV_objectCreator::createBox(float sizeX, float sizeY, float sizeZ, const ORV_material& m1,
                                                    const ORV_material& m2, const ORV_material& m3,
                                                    const ORV_material& m4, const ORV_material& m5,
                                                    const ORV_material& m6) {
    // The chain is ((((front ∩ back) ∩ bottom) ∩ top) ∩ left) ∩ right, which uses five
    // intersection nodes and six planes. m1 is the material of every node and of the back plane.
    // The right face is operandB of the root, so operand path bit 0 is set for it. Front and back
    // sit four levels below the root.
    const float hx = sizeX / 2.0f, hy = sizeY / 2.0f, hz = sizeZ / 2.0f;
    // Six half-spaces chained into intersections, the chain always operand A.
    ORV_primitivePlane* front = makePlane(m2, Axis::X, QUARTER_TURN, {0.0f, 0.0f, hz});   // +z face
    ORV_primitivePlane* back = makePlane(m1, Axis::X, -QUARTER_TURN, {0.0f, 0.0f, -hz});  // -z face
    ORV_primitiveCSGInter* chain = combine(new ORV_primitiveCSGInter(), m1, front, back);
    ORV_primitivePlane* bottom = makePlane(m3, Axis::None, 0.0f, {0.0f, -hy, 0.0f});  // -y face
    chain = combine(new ORV_primitiveCSGInter(), m1, chain, bottom);
    ORV_primitivePlane* top = makePlane(m4, Axis::X, HALF_TURN, {0.0f, hy, 0.0f});  // +y face
    chain = combine(new ORV_primitiveCSGInter(), m1, chain, top);
    ORV_primitivePlane* left = makePlane(m5, Axis::Z, QUARTER_TURN, {-hx, 0.0f, 0.0f});  // -x face
    chain = combine(new ORV_primitiveCSGInter(), m1, chain, left);
    ORV_primitivePlane* right = makePlane(m6, Axis::Z, -QUARTER_TURN, {hx, 0.0f, 0.0f});  // +x face
    return combine(new ORV_primitiveCSGInter(), m1, chain, right);
}

ORV_primitiveCSGDiff* ORV_objectCreator::createPyramid(float baseSize, float faceAngle, const ORV_material& material) {
    // For example, baseSize 2 gives half 1, so the face planes pass through x = ±1 and z = ±1 on y
    // = 0. Opposite faces use opposite angle signs so that each leans towards the centre.
    const float half = baseSize / 2.0f;
    // The base: solid y >= 0.
    ORV_primitivePlane* base = makePlane(material, Axis::None, 0.0f, {0.0f, 0.0f, 0.0f});
    // Each face plane leans inwards from one base edge and removes what lies beyond it.
    ORV_primitivePlane* faceRight = makePlane(material, Axis::Z, faceAngle, {half, 0.0f, 0.0f});
    // The differences chain as base - right - left - back - front, and each face plane is operandB
    // of its node.
    ORV_primitiveCSGDiff* chain = combine(new ORV_primitiveCSGDiff(), material, base, faceRight);
    ORV_primitivePlane* faceLeft = makePlane(material, Axis::Z, -faceAngle, {-half, 0.0f, 0.0f});
    chain = combine(new ORV_primitiveCSGDiff(), material, chain, faceLeft);
    ORV_primitivePlane* faceBack = makePlane(material, Axis::X, faceAngle, {0.0f, 0.0f, -half});
    chain = combine(new ORV_primitiveCSGDiff(), material, chain, faceBack);
    ORV_primitivePlane* faceFront = makePlane(material, Axis::X, -faceAngle, {0.0f, 0.0f, half});
    return combine(new ORV_primitiveCSGDiff(), material, chain, faceFront);
}
