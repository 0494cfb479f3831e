#include "platform/program_icon.h"

#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CHANNELS = 4;  // RGBA
constexpr float LIGHT[3] = {-0.45f, -0.55f,
                            0.70f};               // towards the light, unit length (x right, y down, z to the viewer)
constexpr float BASE[3] = {0.85f, 0.10f, 0.05f};  // the sphere's red
constexpr float AMBIENT = 0.18f;
constexpr float SHININESS = 24.0f;

unsigned char toByte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

ProgramIcon::ProgramIcon(int size) : size_(size), pixels_(static_cast<size_t>(size) * size * CHANNELS, 0) {
    const float radius = size * 0.46f;
    const float centre = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sphere normal at the pixel centre; outside the disc stays transparent.
            const float nx = (x + 0.5f - centre) / radius;
            const float ny = (y + 0.5f - centre) / radius;
            const float d2 = nx * nx + ny * ny;
            if (d2 > 1.0f) continue;
            const float nz = std::sqrt(1.0f - d2);

            // Diffuse and a specular highlight (viewer on +z).
            const float diffuse = std::max(0.0f, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]);
            const float reflectZ = 2.0f * diffuse * nz - LIGHT[2];
            const float specular = std::pow(std::max(0.0f, reflectZ), SHININESS);
            unsigned char* p = &pixels_[(static_cast<size_t>(y) * size + x) * CHANNELS];
            for (int c = 0; c < 3; ++c) p[c] = toByte(BASE[c] * (AMBIENT + diffuse) + specular);
            // Soft edge over the last pixel of the disc.
            p[3] = toByte((1.0f - std::sqrt(d2)) * radius + 0.5f);
        }
    }
    image_ = new Fl_RGB_Image(pixels_.data(), size, size, CHANNELS);
}

ProgramIcon::~ProgramIcon() { delete image_; }
