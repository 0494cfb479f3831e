// The TGA reader: any bytes as an image file, then every corner and a few
// wrapped lookups of the texture that loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "surface/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::writeInput("image.tga", data, size);
    ORV_textureBitmap texture;
    if (!texture.loadImage(path.c_str())) return 0;
    volatile float sum = 0.0f;
    for (float u : {-1.25f, 0.0f, 0.5f, 1.0f, 7.75f})
        for (float v : {-3.5f, 0.0f, 0.25f, 1.0f, 2.0f}) sum = sum + sampleTexel(texture, u, v).r;
    return 0;
}
