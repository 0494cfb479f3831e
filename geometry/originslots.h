// The ray origins whose terms every primitive caches once per frame: the eye
// and each light of a scene, so the number of lights a scene accepts and the
// size of those caches are one fact.
#pragma once

constexpr int MAX_LIGHTS = 63;               // lights a scene accepts
constexpr int kMaxOrigins = 1 + MAX_LIGHTS;  // origin slots: 0 the eye, j + 1 light j
