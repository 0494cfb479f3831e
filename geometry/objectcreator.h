// Builds the compound solids of the scenes (capped cylinder segments, sphere
// slices, tubes, sphere rings, boxes, square pyramids) as trees of CSG
// combinations. Each builder returns the root, centred on the origin of its
// own frame with identity placement and orientationApplied false; the caller
// owns it, places it (position, rotations, applyOrientation) and registers it.
#pragma once

class ORV_scene;
class ORV_material;
class ORV_primitiveCSGDiff;
class ORV_primitiveCSGInter;

class ORV_objectCreator {
public:
    ORV_objectCreator() = default;
    // The scene that embeds the creator; nothing is kept.
    explicit ORV_objectCreator(ORV_scene* owner);
    virtual ~ORV_objectCreator();

    // Cylinder of the given radius around z, zMin < z < zMax; the bottom cap
    // faces -z, the top cap +z.
    ORV_primitiveCSGDiff* createCylinderSegment(float radius, float zMin, float zMax, const ORV_material& side,
                                                const ORV_material& bottom, const ORV_material& top);
    // Sphere of the given radius at the origin cut to zMin < z < zMax.
    ORV_primitiveCSGDiff* createSphereSlice(float radius, float zMin, float zMax, const ORV_material& sphere,
                                            const ORV_material& bottom, const ORV_material& top);
    // Hollow cylinder around z, |z| < height/2, inner < distance from the axis < outer.
    ORV_primitiveCSGDiff* createTube(float outerRadius, float innerRadius, float height, const ORV_material& outer,
                                     const ORV_material& inner, const ORV_material& cap);
    // Slice |z| < height/2 of a sphere of the outer radius with a hole of the
    // inner radius along z.
    ORV_primitiveCSGDiff* createSphereRing(float outerRadius, float innerRadius, float height,
                                           const ORV_material& sphere, const ORV_material& inner,
                                           const ORV_material& cap);
    // Box |x| <= sizeX/2, |y| <= sizeY/2, |z| <= sizeZ/2; faces +z m2, -z m1,
    // -y m3, +y m4, -x m5, +x m6.
    ORV_primitiveCSGInter* createBox(float sizeX, float sizeY, float sizeZ, const ORV_material& m1,
                                     const ORV_material& m2, const ORV_material& m3, const ORV_material& m4,
                                     const ORV_material& m5, const ORV_material& m6);
    // Square pyramid standing on y = 0 (solid y > 0), base edges of length
    // baseSize centred on the origin, each face inclined to the base by faceAngle (radians).
    ORV_primitiveCSGDiff* createPyramid(float baseSize, float faceAngle, const ORV_material& material);
};
