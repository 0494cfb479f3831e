/*
 * Base primitive holding the kind, the orientation pair and the embedded material. Its virtual
 * defaults find no hit, derive nothing and report no bounding ball. Rotations accumulate into
 * orientation only, and nothing reads them until applyOrientation copies and inverts the matrix
 * and then rederives geometry.
 */
#include "geometry/primitive.h"

#include <new>

ORV_primitiveBase missMarker;

ORV_primitiveBase::ORV_primitiveBase() : ORV_primitiveBase(PrimitiveKind::Other) {}

// The kind is fixed here and never changed. The operand queries switch on it to call each operand
// as its own class.
ORV_primitiveBase::ORV_primitiveBase(PrimitiveKind kind) : primitiveKind(kind) {
    setIdentity(orientation);
    setIdentity(inverseOrientation);
    // Still a base object here: reaches the base version, derives nothing.
    updateGeometry();
}

ORV_primitiveBase::~ORV_primitiveBase() {}

// Every primitive allocated through new, including derived ones, goes through this pair of
// allocation functions.
void* ORV_primitiveBase::operator new(std::size_t size) { return ::operator new(size); }

void ORV_primitiveBase::operator delete(void* p) noexcept { ::operator delete(p); }

ORV_material* ORV_primitiveBase::setMaterial(const ORV_material& source) {
    // The source is copied, so later changes through the returned pointer affect only this
    // primitive.
    material.copyFrom(source);
    return &material;
}

const ORV_material* ORV_primitiveBase::materialOn(uint64_t /*path*/) const { return &material; }

void ORV_primitiveBase::updateGeometry() {}

bool ORV_primitiveBase::intersect(const Ray& /*ray*/, HitList& /*hits*/, QueryContext& /*context*/) const {
    return false;
}

void ORV_primitiveBase::colorOn(const SurfaceHit& /*hit*/, uint64_t /*path*/, ColorRGB& /*color*/, float* /*uv*/,
                                bool& seam) const {
    seam = false;
}

void ORV_primitiveBase::normalOn(SurfaceHit& /*hit*/, uint64_t /*path*/, const Vector3& /*point*/,
                                 Vector3& /*normal*/) const {}

void ORV_primitiveBase::prepareFrame(const Vector3& /*eye*/, const Matrix3& /*viewMatrix*/,
                                     const CameraView* /*view*/) {}

void ORV_primitiveBase::prepareOrigin(const Vector3& /*origin*/, int /*originIndex*/) {}

// The default reports no bounding ball and leaves the outputs untouched.
bool ORV_primitiveBase::worldBall(double* /*centre*/, double& /*radius*/, std::vector<WorldCut>& /*cuts*/) const {
    return false;
}

bool ORV_primitiveBase::intersectFromOrigin(const Ray& /*ray*/, HitList& /*hits*/, int /*originIndex*/,
                                            QueryContext& /*context*/) const {
    return false;
}

bool ORV_primitiveBase::intersectEye(const Ray& /*ray*/, int /*x*/, int /*y*/, HitList& /*hits*/,
                                     QueryContext& /*context*/) const {
    return false;
}

// Each rotation composes into orientation alone. The inverse and derived geometry stay stale until
// applyOrientation runs.
void ORV_primitiveBase::rotateX(float a) { multiply(orientation, rotationX(a)); }

void ORV_primitiveBase::rotateY(float a) { multiply(orientation, rotationY(a)); }

void ORV_primitiveBase::rotateZ(float a) { multiply(orientation, rotationZ(a)); }

void ORV_primitiveBase::applyOrientation() {
    // The inverse is refreshed before updateGeometry, so any derived data computed there sees the
    // new orientation. orientationApplied is set only once both steps are done.
    inverseOrientation = orientation;
    invert(inverseOrientation);
    updateGeometry();
    orientationApplied = true;
}
