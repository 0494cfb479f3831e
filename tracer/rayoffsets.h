// How far from a surface the rays that leave it start: far enough not to
// meet the surface again through rounding. The shadow test and the shadow
// casters' cones both rely on them.
#pragma once

constexpr float REFLECT_OFFSET = 0.001f;    // start of reflected and shadow rays off the surface
constexpr float TRANSMIT_OFFSET = 0.0001f;  // start of transmitted rays
