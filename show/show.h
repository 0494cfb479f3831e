// The content of one run of the show: the six scenes in show order, the
// credits, the music, the viewer's keyboard on the scenes and the script's
// view of them. Owned by the run (DemoRun::show) from start-up to shutdown;
// it goes before the viewport.
#pragma once

#include <memory>

#include "display/credits.h"
#include "show/keyboard_control.h"
#include "show/music.h"
#include "show/show_table.h"
#include "show/timeline.h"
#include "tracer/scene.h"

// Members are destroyed in reverse order of declaration: the credits first,
// then the scenes from the last to the first (array elements go in reverse
// too), the keyboard control the scenes used, the music last. Keep that order
// when adding members.
struct DemoShow {
    DemoShow() = default;
    DemoShow(const DemoShow&) = delete;  // the script points into the show
    DemoShow& operator=(const DemoShow&) = delete;

    DemoMusic music;
    // The viewer's keys on every scene, with the camera keys recorded in each.
    ORV_keyboardControl keyboard;
    std::unique_ptr<ORV_scene> scenes[SHOW_SCENE_COUNT];  // table rows, made in table order
    std::unique_ptr<creditScroller> credits;
    ShowScript script;  // what the time line draws with; set once the show is built
};
