// The show's table: the scene windows of the time line in show order, with
// the name a command line uses for each, its title and its window. The time
// line, the benchmark and the tools all read it.
#pragma once

#include <memory>
#include <vector>

class ORV_scene;

constexpr int SHOW_END_MS = 240000;  // the run ends on the first frame at or after this
// The picture and the music fade out over the last six seconds.
constexpr int FINAL_FADE_MS = 6000;
constexpr int FINAL_FADE_START = SHOW_END_MS - FINAL_FADE_MS;

// True from the end of the show on: a frame at ms is the last one shown.
inline bool showOver(int ms) { return ms >= SHOW_END_MS; }
// True during the final fade, (FINAL_FADE_START, SHOW_END_MS].
inline bool inFinalFade(int ms) { return FINAL_FADE_START < ms && ms <= SHOW_END_MS; }
// The final fade's level at show time ms within it: 1 at its start, 0 at the end of the show.
inline double finalFadeLevel(int ms) { return 1.0 - (ms - FINAL_FADE_START) / static_cast<double>(FINAL_FADE_MS); }

// One scene window. The backdrop's window is [start, end), the others' are
// (start, end]; scene time is elapsed − start.
struct ShowScene {
    const char* key;    // name on command lines ("intro", "executive-toy", ...)
    const char* title;  // title shown before the scene; null for the backdrop
    int start;          // first millisecond of the window (elapsed)
    int end;            // last millisecond of the window (elapsed)
};

constexpr int SHOW_SCENE_COUNT = 6;  // the intro backdrop and the five scenes
extern const ShowScene SHOW_SCENES[SHOW_SCENE_COUNT];

// Index of the table row whose window holds show time ms, -1 between the
// windows and after the end: whether a frame at ms draws a scene.
int sceneWindowAt(int ms);

// Moments in a scene window, as the benchmark and the Auto size's
// calibration measure them: the middles of `count` equal slices, so every
// moment lies inside the window whichever end is open.
std::vector<int> windowMoments(const ShowScene& window, int count);

// Index of the table row with this key, -1 when there is none.
int findShowScene(const char* key);
// A new, unbuilt scene of table row index (0 .. SHOW_SCENE_COUNT − 1).
std::unique_ptr<ORV_scene> makeShowScene(int index);
