// How the block renderer draws a frame: the scene's own settings for it and
// what the run adds.
#pragma once

struct RenderSettings {
    int blockSize = 4;           // side of the first-level screen blocks (the scene's blockSize)
    bool showSamples = false;    // debug view of the adaptive sampling (the scene's showSamples)
    bool referenceMode = false;  // every pixel traced, no interpolated blocks (the benchmark's reference frames)
    int supersample = 0;         // eye rays per side of a pixel of the offline picture; 0: the live block walk
};
