/*
 * Holds the time line's scene windows and the lookups on them. A row's index is the scene's index
 * everywhere: Show builds scene i with makeShowScene(i), so the order of SHOW_SCENES and the
 * switch cases must agree. The gaps between windows, such as 38000 to 41000, belong to no scene.
 */
#include "show/show_table.h"

#include <cstring>

#include "scenes/scene_exectoy.h"
#include "scenes/scene_lollypop.h"
#include "scenes/scene_manyspheres.h"
#include "scenes/scene_nospheres.h"
#include "scenes/scene_rainbow.h"
#include "scenes/scene_refractsphere.h"

const ShowScene SHOW_SCENES[SHOW_SCENE_COUNT] = {
    {"intro", nullptr, 0, 38000},
    {"rarav-ovuvazuzi", "Rarav Ovuvazuzi", 41000, 78000},
    {"redud-izud", "Redud Izud", 81000, 118000},
    {"executive-toy", "Executive Toy", 121000, 158000},
    {"divevaz-odazodi", "Divevaz Odazodi", 161000, 198000},
    {"cliche", "Cliche", 201000, SHOW_END_MS},
};

int sceneWindowAt(int ms) {
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        const ShowScene& w = SHOW_SCENES[i];
        // The backdrop's window is [start, end), the others' (start, end].
        const bool inside = i == 0 ? w.start <= ms && ms < w.end : w.start < ms && ms <= w.end;
        if (inside) return i;
    }
    return -1;
}

std::vector<int> windowMoments(const ShowScene& window, int count) {
    std::vector<int> times;
    if (count <= 0) return times;
    // For example, the window 41000..78000 with count 4 gives a slice of 9250 and the moments
    // 45625, 54875, 64125 and 73375.
    const double slice = static_cast<double>(window.end - window.start) / count;
    for (int i = 0; i < count; ++i) times.push_back(window.start + static_cast<int>((i + 0.5) * slice));
    return times;
}

int findShowScene(const char* key) {
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i)
        if (key != nullptr && std::strcmp(SHOW_SCENES[i].key, key) == 0) return i;
    return -1;
}

std::unique_ptr<ORV_scene> makeShowScene(int index) {
    switch (index) {
        case 0:
            return std::make_unique<sceneManySpheres>();
        case 1:
            return std::make_unique<sceneLollypop>();
        case 2:
            return std::make_unique<sceneRefractSphere>();
        case 3:
            return std::make_unique<sceneExectoy>();
        case 4:
            return std::make_unique<sceneRainbow>();
        case 5:
            return std::make_unique<sceneNoSpheres>();
        // Any index outside 0 .. SHOW_SCENE_COUNT − 1 yields null.
        default:
            return nullptr;
    }
}
