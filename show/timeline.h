// The show's script: what is drawn for a given number of milliseconds since
// the start of the frame loop. Stateless: every frame is complete in itself.
#pragma once

#include "show/show_table.h"
#include "tracer/sceneframe.h"

class ORV_scene;
class ORV_viewportBase;
class creditScroller;

// What the script draws with.
struct ShowScript {
    ORV_viewportBase* viewport = nullptr;
    ORV_scene* scenes[SHOW_SCENE_COUNT] = {};  // the rows of SHOW_SCENES: backdrop, then the five scenes
    FrameTarget frame;                         // where the scenes are drawn this frame
    creditScroller* credits = nullptr;
    int textFont = 0;  // intro texts and scene titles
    int textSize = 0;
    int titleFont = 0;  // the show's title
    int titleSize = 0;
};

// Top of a line box of a font size centred vertically on the screen.
int centerY(const ORV_viewportBase* viewport, int size);
// Line distance of the three-line caption.
int lineStep(int textSize);
// Draws the maker's logo with its red third letter, centred.
void drawLogo(const ShowScript& show, float alpha);
// Applies the script for elapsed milliseconds t to the locked, cleared
// screen; true once the show is over (t >= SHOW_END_MS).
bool applyShowScript(const ShowScript& show, int t);
