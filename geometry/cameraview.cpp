#include "geometry/cameraview.h"

void CameraView::configure(int width_, int height_, float viewScale_, float horizontalSpan_) {
    width = width_;
    height = height_;
    viewScale = viewScale_;
    horizontalSpan = horizontalSpan_;
    widthF = static_cast<float>(width);
    heightF = static_cast<float>(height);
    // A second call replaces the tables of the first.
    columnSlope.reset();
    rowSlope.reset();
    if (width <= 0 || height <= 0) return;  // no grid for an empty screen

    // The view plane at distance 1: x spans -horizontalSpan/2..horizontalSpan/2,
    // y spans -viewScale/2..viewScale/2, y growing downwards; the overhang
    // continues both beyond the screen.
    columnSlope.reset(new float[static_cast<size_t>(width) + GRID_OVERHANG + 1]);
    rowSlope.reset(new float[static_cast<size_t>(height) + GRID_OVERHANG + 1]);
    for (int x = 0; x <= width + GRID_OVERHANG; ++x)
        columnSlope[x] = static_cast<float>((static_cast<double>(x) / width - 0.5) * horizontalSpan);
    for (int y = 0; y <= height + GRID_OVERHANG; ++y)
        rowSlope[y] = static_cast<float>((static_cast<double>(y) / height - 0.5) * viewScale);
}

void CameraView::setCamera(const Vector3& eye_, const Matrix3& cameraToWorld) {
    eye = eye_;
    worldToCamera = cameraToWorld;
    invert(worldToCamera);
    invertInDouble(cameraToWorld, worldToCameraD);
}
