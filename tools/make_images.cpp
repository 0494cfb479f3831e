// Writes the show's images into a data directory: procedural textures, the
// candy's height map, the sign's picture and the lens-flare image, each from
// code and a fixed seed, so that every run writes the same bytes.
//
//   make_images <data directory>
//
//   1.zdf  wood (the lollipop stick and the floor under the desk toy)
//   2.zdf  marble floor tiles under the lollipop
//   3.zdf  red, white and pink candy ribbons of the lollipop ball
//   4.zdf  height map of the ribbons (grey; height in every channel)
//   5.zdf  the picture on the sign: a mirror ball over a checkerboard
//   6.zdf  leaves of the tree crown
//   7.zdf  lens flare, black where it adds nothing
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/vecmath.h"
#include "lib/image.h"
#include "lib/noise.h"
#include "lib/random.h"

namespace {

constexpr float TWO_PI = 2.0f * HALF_TURN;

float fract(float x) { return x - std::floor(x); }

// Wood: two boards side by side, grain running along the rows, tileable
// both ways. The board seams lie at a quarter and three quarters of the
// width, so the lollipop stick (which shows the columns around 0) shows the
// middle of a board along its top.
ImageRGB makeWood() {
    constexpr int SIZE = 256;
    constexpr float RINGS = 22.0f;  // grain lines across the image
    const PixelRGB earlyWood = {0.80f, 0.58f, 0.34f};
    const PixelRGB lateWood = {0.47f, 0.27f, 0.12f};
    const float boardOffset[2] = {0.0f, 0.43f};
    const PixelRGB boardTint[2] = {{1.0f, 1.0f, 1.0f}, {0.93f, 0.88f, 0.86f}};
    PeriodicNoise bend(101), fibre(102), tone(103);
    ImageRGB image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float u = (x + 0.5f) / SIZE, v = (y + 0.5f) / SIZE;
            int board = static_cast<int>(std::floor((u + 0.25f) * 2.0f)) & 1;
            // Step: ring phase across the board, gently bent so the grain waves.
            float phase = u * RINGS + boardOffset[board] + 0.5f * bend.fractal(u, v, 2, 1, 2) +
                          0.8f * tone.fractal(u, 0.0f, 8, 1, 2) + 0.1f * std::sin(TWO_PI * v);
            float ring = fract(phase);
            // Step: gradual darkening through the year, a sharp edge at its end.
            float late = smoothstep(0.60f, 0.95f, ring) * (1.0f - smoothstep(0.96f, 1.0f, ring));
            // Step: long thin fibres and broad tone changes.
            float streak = fibre.fractal(u, v, 128, 2, 2);
            float broad = tone.fractal(u, v, 2, 2, 2);
            float t = clamp01(0.12f + 0.45f * late + 0.20f * streak + 0.12f * broad);
            PixelRGB c = mix(earlyWood, lateWood, t);
            c = {c.r * boardTint[board].r, c.g * boardTint[board].g, c.b * boardTint[board].b};
            // Step: the seam between the boards, a little shaded at its edges.
            float seam = std::fmin(std::fabs(u - 0.25f), std::fabs(u - 0.75f)) * SIZE;
            if (seam < 1.0f)
                c = scale(c, 0.55f);
            else if (seam < 3.0f)
                c = scale(c, 0.80f + 0.10f * (seam - 1.0f));
            image.at(x, y) = c;
        }
    }
    return image;
}

// Polished marble tiles, two by two per image, each a little differently
// tinted, separated by grout; the image repeats every floor unit. Light and
// low in contrast, so that the small repeat stays calm in the distance.
ImageRGB makeMarbleTiles() {
    constexpr int SIZE = 256;
    constexpr int TILE = SIZE / 2;
    const PixelRGB grout = {0.66f, 0.64f, 0.60f};
    PeriodicNoise turbulence(201), clouds(202);
    Random random(203);
    ImageRGB image(SIZE, SIZE);
    for (int ty = 0; ty < 2; ++ty) {
        for (int tx = 0; tx < 2; ++tx) {
            // Each tile is cut from a different part of the stone and has its own tint.
            const PixelRGB tints[4] = {
                {0.94f, 0.92f, 0.88f}, {0.88f, 0.86f, 0.83f}, {0.90f, 0.89f, 0.87f}, {0.95f, 0.91f, 0.85f}};
            PixelRGB tint = tints[ty * 2 + tx];
            float offsetX = random.range(0.0f, 16.0f), offsetY = random.range(0.0f, 16.0f);
            float angle = random.range(0.0f, HALF_TURN);
            float dirX = std::cos(angle), dirY = std::sin(angle);
            for (int y = 0; y < TILE; ++y) {
                for (int x = 0; x < TILE; ++x) {
                    float px = offsetX + (x + 0.5f) / TILE, py = offsetY + (y + 0.5f) / TILE;
                    // Step: veins where a turbulent sine crosses zero.
                    float turb = 0.0f, amp = 1.0f, freq = 1.5f;
                    for (int o = 0; o < 5; ++o) {
                        turb += amp * std::fabs(turbulence.sample(px * freq, py * freq, 64, 64));
                        amp *= 0.5f;
                        freq *= 2.0f;
                    }
                    float s = std::sin((px * dirX + py * dirY) * 7.0f + 6.0f * turb);
                    float vein = std::pow(1.0f - std::fabs(s), 10.0f);
                    float fine =
                        std::pow(1.0f - std::fabs(std::sin((px * dirY - py * dirX) * 13.0f + 9.0f * turb)), 24.0f);
                    float cloud = clouds.sample(px * 3.0f, py * 3.0f, 64, 64);
                    // Step: cloudy stone with soft grey veins.
                    PixelRGB base = scale(tint, 0.95f + 0.10f * cloud);
                    PixelRGB c = mix(base, PixelRGB{0.55f, 0.56f, 0.60f}, clamp01(0.55f * vein + 0.25f * fine));
                    // Step: grout at the border, the tile edge a little darker next to it.
                    int edge = std::min(std::min(x, TILE - 1 - x), std::min(y, TILE - 1 - y));
                    if (edge < 2) {
                        c = grout;
                    } else if (edge < 5) {
                        c = scale(c, 0.82f + 0.06f * (edge - 2));
                    }
                    image.at(tx * TILE + x, ty * TILE + y) = c;
                }
            }
        }
    }
    return image;
}

// Phase of the candy ribbons: diagonal bands, bent into swirls; periodic
// over the image so the ball's two-by-two repeat shows no seam.
float candyPhase(const PeriodicNoise& noise, float u, float v) {
    return 3.0f * (u + v) + 0.45f * std::sin(TWO_PI * (u - v)) +
           0.12f * std::sin(TWO_PI * 2.0f * u) * std::cos(TWO_PI * v) + 0.10f * noise.fractal(u, v, 4, 4, 2);
}

// Weights of the ribbons at a phase: red, pink and white, smooth at the edges.
struct CandyBands {
    float red, pink;
};

CandyBands candyBands(float phase, float edge) {
    float f = fract(phase);
    float red = smoothstep(0.0f - edge, 0.0f + edge, f) * (1.0f - smoothstep(0.40f - edge, 0.40f + edge, f)) +
                smoothstep(1.0f - edge, 1.0f + edge, f);
    float pink = smoothstep(0.55f - edge, 0.55f + edge, f) * (1.0f - smoothstep(0.80f - edge, 0.80f + edge, f));
    return {clamp01(red), clamp01(pink)};
}

ImageRGB makeCandy() {
    constexpr int SIZE = 256;
    const PixelRGB white = {0.97f, 0.93f, 0.90f};
    const PixelRGB red = {0.82f, 0.04f, 0.08f};
    const PixelRGB pink = {0.98f, 0.48f, 0.58f};
    PeriodicNoise swirl(301), sugar(302);
    ImageRGB image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float u = (x + 0.5f) / SIZE, v = (y + 0.5f) / SIZE;
            CandyBands b = candyBands(candyPhase(swirl, u, v), 0.012f);
            PixelRGB c = mix(mix(white, pink, b.pink), red, b.red);
            // Step: a faint sugary shimmer.
            c = scale(c, 1.0f + 0.05f * sugar.fractal(u, v, 32, 32, 2));
            image.at(x, y) = c;
        }
    }
    return image;
}

// Height map matching the candy ribbons: red ribbons raised, pink a little
// less, white lowest, with gently rounded edges and a fine sugary grain.
ImageRGB makeCandyHeights() {
    constexpr int SIZE = 256;
    PeriodicNoise swirl(301), grain(401);
    ImageRGB image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float u = (x + 0.5f) / SIZE, v = (y + 0.5f) / SIZE;
            CandyBands b = candyBands(candyPhase(swirl, u, v), 0.04f);
            float h = 0.35f + 0.25f * b.red + 0.15f * b.pink + 0.02f * grain.fractal(u, v, 32, 32, 2);
            image.at(x, y) = {h, h, h};
        }
    }
    return image;
}

// Small ray tracer for the sign's picture: the classic mirror ball and a
// blue ball over a red and yellow checkerboard under a blue sky.
class ClicheTracer {
public:
    PixelRGB trace(float ox, float oy, float oz, float dx, float dy, float dz, int depth) const {
        // Step: nearest of the two balls and the floor (y = 0, y up).
        float best = 1e30f;
        int hit = -1;
        for (int i = 0; i < 2; ++i) {
            float t = hitBall(i, ox, oy, oz, dx, dy, dz);
            if (t > 0.0f && t < best) {
                best = t;
                hit = i;
            }
        }
        if (dy < 0.0f) {
            float t = -oy / dy;
            if (t > 0.0f && t < best) {
                best = t;
                hit = 2;
            }
        }
        if (hit < 0) return sky(dx, dy, dz);
        float px = ox + dx * best, py = oy + dy * best, pz = oz + dz * best;
        float nx = 0.0f, ny = 1.0f, nz = 0.0f;
        if (hit < 2) {
            nx = (px - BALLS[hit][0]) / BALLS[hit][3];
            ny = (py - BALLS[hit][1]) / BALLS[hit][3];
            nz = (pz - BALLS[hit][2]) / BALLS[hit][3];
        }
        // Step: direct sunlight with a shadow ray.
        float lambert = nx * SUN[0] + ny * SUN[1] + nz * SUN[2];
        bool lit = lambert > 0.0f;
        for (int i = 0; i < 2 && lit; ++i) {
            if (hitBall(i, px + nx * 1e-3f, py + ny * 1e-3f, pz + nz * 1e-3f, SUN[0], SUN[1], SUN[2]) > 0.0f)
                lit = false;
        }
        float diffuse = lit ? lambert : 0.0f;
        float rd = dx * nx + dy * ny + dz * nz;
        float rx = dx - 2.0f * rd * nx, ry = dy - 2.0f * rd * ny, rz = dz - 2.0f * rd * nz;
        float highlight = lit ? std::pow(std::fmax(0.0f, rx * SUN[0] + ry * SUN[1] + rz * SUN[2]), 60.0f) : 0.0f;
        PixelRGB c;
        if (hit == 2) {
            // Step: the checkerboard, fading into the haze of the horizon.
            bool odd = ((static_cast<int>(std::floor(px)) + static_cast<int>(std::floor(pz))) & 1) != 0;
            PixelRGB base = odd ? PixelRGB{0.90f, 0.12f, 0.10f} : PixelRGB{0.98f, 0.86f, 0.25f};
            c = scale(base, 0.30f + 0.75f * diffuse);
            float haze = 1.0f - std::exp(-best * 0.035f);
            c = mix(c, sky(dx, 0.0f, dz), haze);
        } else if (hit == 0) {
            // Step: the mirror ball reflects everything, slightly tinted.
            PixelRGB r = depth < 4 ? trace(px + nx * 1e-3f, py + ny * 1e-3f, pz + nz * 1e-3f, rx, ry, rz, depth + 1)
                                   : PixelRGB{0.5f, 0.5f, 0.5f};
            c = scale(r, 0.88f);
            c = {c.r + highlight, c.g + highlight, c.b + highlight};
        } else {
            PixelRGB r = depth < 4 ? trace(px + nx * 1e-3f, py + ny * 1e-3f, pz + nz * 1e-3f, rx, ry, rz, depth + 1)
                                   : PixelRGB{0.5f, 0.5f, 0.5f};
            PixelRGB base = {0.10f, 0.25f, 0.85f};
            c = scale(base, 0.20f + 0.75f * diffuse);
            c = mix(c, r, 0.25f);
            c = {c.r + 0.8f * highlight, c.g + 0.8f * highlight, c.b + 0.8f * highlight};
        }
        return c;
    }

private:
    static constexpr float BALLS[2][4] = {{-0.55f, 1.0f, 0.9f, 1.0f}, {1.25f, 0.55f, -0.35f, 0.55f}};
    static constexpr float SUN[3] = {-0.48f, 0.80f, -0.36f};  // unit vector towards the sun

    static float hitBall(int i, float ox, float oy, float oz, float dx, float dy, float dz) {
        float cx = ox - BALLS[i][0], cy = oy - BALLS[i][1], cz = oz - BALLS[i][2];
        float b = cx * dx + cy * dy + cz * dz;
        float c = cx * cx + cy * cy + cz * cz - BALLS[i][3] * BALLS[i][3];
        float disc = b * b - c;
        if (disc < 0.0f) return -1.0f;
        float t = -b - std::sqrt(disc);
        return t > 1e-4f ? t : -1.0f;
    }

    static PixelRGB sky(float dx, float dy, float dz) {
        float h = clamp01(dy);
        PixelRGB c = mix(PixelRGB{0.66f, 0.78f, 0.95f}, PixelRGB{0.10f, 0.26f, 0.72f}, std::pow(h, 0.6f));
        // A soft glow around the sun.
        float sun = dx * SUN[0] + dy * SUN[1] + dz * SUN[2];
        float glow = std::pow(std::fmax(0.0f, sun), 200.0f) * 2.0f + std::pow(std::fmax(0.0f, sun), 12.0f) * 0.25f;
        return {c.r + glow, c.g + glow * 0.95f, c.b + glow * 0.8f};
    }
};

// The sign's picture as a viewer sees it, rows from the top, framed by a
// cream margin and a dark line that follow the sign's rounded corners.
ImageRGB renderClichePicture(int size) {
    constexpr int SUPERSAMPLE = 4;
    constexpr float CORNER_RADIUS = 1.293f;  // the rounded corners, in half-widths of the face
    constexpr float MARGIN = 0.07f, LINE = 0.014f;
    constexpr float PICTURE_LEVEL = 0.78f;  // the sign is lit up to about 1.25: keep the picture below white
    const PixelRGB cream = {0.80f, 0.77f, 0.70f};
    const PixelRGB frameLine = {0.18f, 0.16f, 0.20f};
    const float eye[3] = {0.3f, 1.25f, -3.6f};
    const float pitch = -0.17f;  // looking a little down
    const float zoom = 0.78f;
    ClicheTracer tracer;
    ImageRGB picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Step: distance from the edge of the visible, rounded face.
            float X = (x + 0.5f) / size * 2.0f - 1.0f, Y = (y + 0.5f) / size * 2.0f - 1.0f;
            float edge = std::fmin(std::fmin(1.0f - std::fabs(X), 1.0f - std::fabs(Y)),
                                   CORNER_RADIUS - std::sqrt(X * X + Y * Y));
            if (edge < MARGIN) {
                picture.at(x, y) = cream;
                continue;
            }
            if (edge < MARGIN + LINE) {
                picture.at(x, y) = frameLine;
                continue;
            }
            // Step: supersampled primary rays through the pixel.
            PixelRGB sum = {0, 0, 0};
            for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    float fx = ((x + (sx + 0.5f) / SUPERSAMPLE) / size * 2.0f - 1.0f) * zoom;
                    float fy = -((y + (sy + 0.5f) / SUPERSAMPLE) / size * 2.0f - 1.0f) * zoom;
                    float dx = fx, dy = fy * std::cos(pitch) + std::sin(pitch),
                          dz = std::cos(pitch) - fy * std::sin(pitch);
                    float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                    PixelRGB c = tracer.trace(eye[0], eye[1], eye[2], dx / len, dy / len, dz / len, 0);
                    sum = {sum.r + clamp01(c.r), sum.g + clamp01(c.g), sum.b + clamp01(c.b)};
                }
            }
            picture.at(x, y) = scale(sum, PICTURE_LEVEL / (SUPERSAMPLE * SUPERSAMPLE));
        }
    }
    return picture;
}

// The picture laid out for the sign's face: the face maps texture columns
// from its top edge down and texture rows from the viewer's right to left,
// so texel (row r, column c) holds picture pixel (x = size - 1 - r, y = c).
ImageRGB makeSignPicture() {
    constexpr int SIZE = 512;
    ImageRGB picture = renderClichePicture(SIZE);
    ImageRGB texture(SIZE, SIZE);
    for (int r = 0; r < SIZE; ++r) {
        for (int c = 0; c < SIZE; ++c) texture.at(c, r) = picture.at(SIZE - 1 - r, c);
    }
    return texture;
}

// Draws one leaf into the crown image, wrapping around its borders.
void drawLeaf(ImageRGB& image, float cx, float cy, float angle, float length, float width, const PixelRGB& color,
              float light) {
    const float ca = std::cos(angle), sa = std::sin(angle);
    const float half = length * 0.5f;
    const int reach = static_cast<int>(half) + 2;
    for (int oy = -reach; oy <= reach; ++oy) {
        for (int ox = -reach; ox <= reach; ++ox) {
            int px = static_cast<int>(std::floor(cx)) + ox, py = static_cast<int>(std::floor(cy)) + oy;
            float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            // Step: position along the leaf (s) and across it (t).
            float s = dx * ca + dy * sa, t = -dx * sa + dy * ca;
            float a = s / half;
            if (a <= -1.0f || a >= 1.0f) continue;
            float halfWidth = 0.5f * width * std::pow(1.0f - a * a, 0.75f) * (1.0f - 0.25f * a);
            float cover = clamp01(halfWidth - std::fabs(t) + 0.5f);
            if (cover <= 0.0f) continue;
            // Step: one half of the leaf catches more light than the other,
            // the midrib is pale, the stalk end darker.
            float side = t / (halfWidth + 1e-3f);
            float shade = light * (1.0f + 0.22f * side) * (0.85f + 0.15f * (a + 1.0f) * 0.5f);
            PixelRGB c = scale(color, shade);
            if (std::fabs(t) < 0.6f) c = mix(c, PixelRGB{0.75f, 0.85f, 0.45f}, 0.35f * light);
            int wx = ((px % image.width) + image.width) % image.width;
            int wy = ((py % image.height) + image.height) % image.height;
            image.at(wx, wy) = mix(image.at(wx, wy), c, cover);
        }
    }
}

// Dense foliage: thousands of leaves from the shaded depth of the crown to
// its sunlit surface, each with a soft shadow on what lies beneath.
ImageRGB makeLeaves() {
    constexpr int SIZE = 512;
    constexpr int LEAVES = 5200;
    const PixelRGB palette[4] = {
        {0.16f, 0.42f, 0.10f}, {0.28f, 0.56f, 0.14f}, {0.45f, 0.66f, 0.18f}, {0.20f, 0.50f, 0.22f}};
    PeriodicNoise clumps(601), depthNoise(602);
    Random random(603);
    ImageRGB image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float n = depthNoise.fractal((x + 0.5f) / SIZE, (y + 0.5f) / SIZE, 8, 8, 3);
            image.at(x, y) = scale(PixelRGB{0.04f, 0.12f, 0.04f}, 0.8f + 0.4f * n);
        }
    }
    for (int i = 0; i < LEAVES; ++i) {
        float depth = static_cast<float>(i) / LEAVES;
        float cx = random.range(0.0f, SIZE), cy = random.range(0.0f, SIZE);
        float angle = random.range(0.0f, TWO_PI);
        float length = random.range(18.0f, 34.0f);
        float width = length * random.range(0.30f, 0.42f);
        PixelRGB color = mix(palette[random.below(4)], palette[random.below(4)], random.unit());
        float clump = clumps.fractal(cx / SIZE, cy / SIZE, 4, 4, 2);
        float light = clamp01(0.30f + 0.62f * depth + 0.25f * clump) * random.range(0.85f, 1.1f);
        // The shadow first, offset away from the light, then the leaf.
        drawLeaf(image, cx + 3.0f, cy + 3.0f, angle, length * 1.05f, width * 1.1f, PixelRGB{0.02f, 0.06f, 0.02f}, 1.0f);
        drawLeaf(image, cx, cy, angle, length, width, color, 0.35f + light);
    }
    // Step: the crown is lit by ambient light of a half and two lights, one
    // of them green; keep the leaves dark enough not to burn out to yellow.
    constexpr float LEVEL = 0.8f;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) image.at(x, y) = scale(image.at(x, y), LEVEL);
    return image;
}

// Lens flare: a hot core, a soft glow, a twelve-pointed star of streaks and
// a faint rainbow halo, all fading to pure black well inside the border.
ImageRGB makeFlare() {
    constexpr int SIZE = 256;
    constexpr int MAIN_RAYS = 6;
    ImageRGB image(SIZE, SIZE);
    const float centre = (SIZE - 1) * 0.5f;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float dx = (x - centre) / (SIZE * 0.5f), dy = (y - centre) / (SIZE * 0.5f);
            float r = std::sqrt(dx * dx + dy * dy);
            float window = 1.0f - smoothstep(0.72f, 0.97f, r);
            if (window <= 0.0f) continue;
            float angle = std::atan2(dy, dx);
            // Step: core and glow.
            float core = std::exp(-(r / 0.045f) * (r / 0.045f));
            float glow = 0.50f * std::exp(-r / 0.075f) + 0.16f * std::exp(-r / 0.25f);
            // Step: streaks, the main rays long and the in-between ones short.
            float streaks = 0.0f;
            for (int k = 0; k < 2 * MAIN_RAYS; ++k) {
                float rayAngle = 0.2617994f + k * (HALF_TURN / MAIN_RAYS);
                float delta = std::remainder(angle - rayAngle, TWO_PI);
                float across = r * std::sin(std::fabs(delta) < QUARTER_TURN ? std::fabs(delta) : QUARTER_TURN);
                bool major = (k & 1) == 0;
                float thickness = major ? 0.010f : 0.006f;
                float reach = major ? 0.30f : 0.12f;
                if (std::fabs(delta) < QUARTER_TURN)
                    streaks += (major ? 0.55f : 0.30f) * std::exp(-(across / thickness) * (across / thickness)) *
                               std::exp(-r / reach);
            }
            // Step: halo, red outside and blue inside.
            auto halo = [r](float radius) {
                return 0.09f * std::exp(-((r - radius) / 0.03f) * ((r - radius) / 0.03f));
            };
            float white = core + streaks;
            PixelRGB c = {white + glow * 1.0f + halo(0.56f), white + glow * 0.92f + halo(0.53f),
                          white + glow * 0.80f + halo(0.50f)};
            image.at(x, y) = scale(c, window);
        }
    }
    return image;
}

bool write(const ImageRGB& image, const std::string& dir, const char* name) {
    std::string path = dir + "/" + name;
    if (!image.writeTga(path.c_str())) {
        std::fprintf(stderr, "make_images: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <data directory>\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = write(makeWood(), dir, "1.zdf") && write(makeMarbleTiles(), dir, "2.zdf") &&
              write(makeCandy(), dir, "3.zdf") && write(makeCandyHeights(), dir, "4.zdf") &&
              write(makeSignPicture(), dir, "5.zdf") && write(makeLeaves(), dir, "6.zdf") &&
              write(makeFlare(), dir, "7.zdf");
    return ok ? 0 : 1;
}
