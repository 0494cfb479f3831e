/*
 * Fills the shared table of reciprocal normal lengths once, guarded by a static flag.
 */
#include "surface/normaltable.h"

#include <cmath>

float normalTable[NORMAL_TABLE_SIZE][NORMAL_TABLE_SIZE];

void fillNormalTable() {
    constexpr float BYTE_TO_UNIT = 0.003921569f;  // 1/255
    constexpr float DEPTH_SQUARED = 0.36f;        // (153/255)^2
    static bool filled = false;
    if (filled) return;
    filled = true;
    for (int a = 0; a < NORMAL_TABLE_SIZE; ++a) {
        for (int i = 0; i < NORMAL_TABLE_SIZE; ++i) {
            const float fi = static_cast<float>(i) * BYTE_TO_UNIT;
            const float fa = static_cast<float>(a) * BYTE_TO_UNIT;
            // Since 0.36 * 255² is 153², this reduces to 1 / sqrt(i² + a² + 153²); for i = a = 0
            // it is 1/153.
            normalTable[a][i] = BYTE_TO_UNIT / std::sqrt(fi * fi + fa * fa + DEPTH_SQUARED);
        }
    }
}
