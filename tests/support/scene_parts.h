// Parts for scenes built by hand in tests: a plain material, a sphere and a
// point light, each set up in one call.
#pragma once

#include "geometry/material.h"
#include "geometry/sphere.h"
#include "tracer/light.h"

namespace testsupport {

// A plain opaque material of the given colour and ambient level.
inline ORV_material plainMaterial(ColorRGB color, float ambient = 0.1f) {
    ORV_material m;
    m.color = color;
    m.specularColor = {1.0f, 1.0f, 1.0f};
    m.ambient = ambient;
    return m;
}

// A new sphere at c with radius r and the given material.
inline ORV_primitiveSphere* makeSphere(Vector3 c, float r, const ORV_material& m) {
    ORV_primitiveSphere* s = new ORV_primitiveSphere();
    s->position = c;
    s->setRadius(r);
    s->applyOrientation();
    s->setMaterial(m);
    return s;
}

// A new point light at p, white and of intensity 1 unless given.
inline ORV_pointLight* makeLight(Vector3 p, ColorRGB color = {1.0f, 1.0f, 1.0f}, float intensity = 1.0f) {
    ORV_pointLight* l = new ORV_pointLight();
    l->setPosition(p);
    l->lightColor = color;
    l->setIntensity(intensity);
    return l;
}

}  // namespace testsupport
