// The view of the screen: the eye-ray directions through the grid points
// between the pixels and the projection of world points onto that grid.
// Spheres and combinations bound their outlines on the screen with it, and
// the lens flares find their lights' places.
#pragma once

#include <cmath>
#include <memory>

#include "core/vecmath.h"

// Grid points the view's tables reach beyond the screen's right and bottom
// edges: the block renderer traces the corners of the partial blocks there
// when a side is not a multiple of the block size.
constexpr int GRID_OVERHANG = 64;

class CameraView {
public:
    // Grid of (width + 1) x (height + 1) points (and GRID_OVERHANG more on the
    // right and bottom); viewScale is the vertical extent of the view plane at
    // unit depth, horizontalSpan the horizontal one.
    void configure(int width, int height, float viewScale, float horizontalSpan = 1.0f);
    // The camera of this frame: eye and camera-to-world matrix.
    void setCamera(const Vector3& eye, const Matrix3& cameraToWorld);

    // Unit camera-space direction of the eye ray through grid point (x, y)
    // (0 <= x <= width + GRID_OVERHANG, likewise y): (a, b, 1) normalised, a
    // spanning -horizontalSpan/2..horizontalSpan/2 across the screen and b
    // -viewScale/2..viewScale/2 down it. Computed on demand from one value
    // per column and per row.
    Vector3 rayDirectionAt(int x, int y) const {
        const float a = columnSlope[x], b = rowSlope[y];
        const float n =
            static_cast<float>(1.0 / std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b + 1.0));
        return {a * n, b * n, n};
    }

    // Unit camera-space direction of the eye ray through the point (u, v) of
    // the screen in grid units (pixel (x, y) covers x..x+1, y..y+1), worked
    // out in double precision as the grid's tables are.
    Vector3 rayDirectionThrough(double u, double v) const {
        const double a = (u / width - 0.5) * horizontalSpan, b = (v / height - 0.5) * viewScale;
        const double n = 1.0 / std::sqrt(a * a + b * b + 1.0);
        return {static_cast<float>(a * n), static_cast<float>(b * n), static_cast<float>(n)};
    }

    // A world point in camera space (x right, y down, z forward), through the
    // single precision inverse of the camera matrix.
    Vector3 toCamera(const Vector3& p) const {
        return transform(worldToCamera, {p.x - eye.x, p.y - eye.y, p.z - eye.z});
    }
    // The same in double precision, through the double precision inverse.
    void toCamera(const double p[3], double out[3]) const {
        const double rel[3] = {p[0] - eye.x, p[1] - eye.y, p[2] - eye.z};
        for (int r = 0; r < 3; ++r)
            out[r] = worldToCameraD[3 * r] * rel[0] + worldToCameraD[3 * r + 1] * rel[1] +
                     worldToCameraD[3 * r + 2] * rel[2];
    }
    // The grid column and row where the slopes a = x / z and b = y / z of a
    // camera-space point meet the screen.
    float gridX(float a) const { return (a / horizontalSpan + 0.5f) * widthF; }
    float gridY(float b) const { return (b / viewScale + 0.5f) * heightF; }
    double gridX(double a) const { return (a / static_cast<double>(horizontalSpan) + 0.5) * width; }
    double gridY(double b) const { return (b / static_cast<double>(viewScale) + 0.5) * height; }

    int width = 0;                // screen width in pixels
    int height = 0;               // screen height in pixels
    float viewScale = 0.0f;       // vertical extent of the view plane at distance 1
    float horizontalSpan = 1.0f;  // horizontal extent of the view plane at distance 1

private:
    float widthF = 0.0f, heightF = 0.0f;
    std::unique_ptr<float[]> columnSlope;  // a of each grid column: x / width - 0.5
    std::unique_ptr<float[]> rowSlope;     // b of each grid row: (y / height - 0.5) * viewScale
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    Matrix3 worldToCamera = {{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    double worldToCameraD[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
};
