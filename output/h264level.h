// The H.264 level a picture size and frame rate need: the lowest level whose
// limits on macroblocks per frame, macroblocks per second and frame side
// hold them (the levels' table of the H.264 standard, Annex A).
#pragma once

#include <cmath>

struct H264Level {
    int idc;  // level times ten: 51 for 5.1
    long maxMacroblocksPerSecond;
    long maxFrameMacroblocks;
};

constexpr H264Level H264_LEVELS[] = {
    {10, 1485, 99},       {11, 3000, 396},       {12, 6000, 396},       {13, 11880, 396},       {20, 11880, 396},
    {21, 19800, 792},     {22, 20250, 1620},     {30, 40500, 1620},     {31, 108000, 3600},     {32, 216000, 5120},
    {40, 245760, 8192},   {41, 245760, 8192},    {42, 522240, 8704},    {50, 589824, 22080},    {51, 983040, 36864},
    {52, 2073600, 36864}, {60, 4177920, 139264}, {61, 8355840, 139264}, {62, 16711680, 139264},
};

constexpr int H264_MACROBLOCK = 16;  // pixels per side of a macroblock

// The idc of the lowest level for width x height at fps, 0 when no level allows it.
inline int h264LevelFor(int width, int height, int fps) {
    const long columns = (width + H264_MACROBLOCK - 1) / H264_MACROBLOCK;
    const long rows = (height + H264_MACROBLOCK - 1) / H264_MACROBLOCK;
    const long frame = columns * rows;
    const long perSecond = frame * fps;
    for (const H264Level& level : H264_LEVELS) {
        // Neither side may exceed sqrt(8 × the frame limit) macroblocks.
        const long side = static_cast<long>(std::sqrt(8.0 * static_cast<double>(level.maxFrameMacroblocks)));
        if (frame <= level.maxFrameMacroblocks && perSecond <= level.maxMacroblocksPerSecond && columns <= side &&
            rows <= side)
            return level.idc;
    }
    return 0;
}
