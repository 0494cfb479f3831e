// The height map of a bump map: any bytes as its image file, then slopes at
// positions inside, outside and on the edges of the map.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "surface/bumpmapbitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::writeInput("heights.tga", data, size);
    ORV_bumpmapBitmap map;
    map.load(path.c_str());
    // Also a map that failed to load is asked: it must answer flat.
    volatile float sum = 0.0f;
    Vector3 n;
    for (float u : {-2.0f, -0.001f, 0.0f, 0.5f, 0.999f, 1.0f, 31.5f})
        for (float v : {-1.0f, 0.0f, 0.75f, 1.0f, 5.25f}) {
            map.perturbNormal(u, v, n);
            sum = sum + n.x + n.y + n.z;
        }
    return 0;
}
