// The content of one run of the show: the six scenes in show order, the
// credits and the music. Owned by the run (DemoRun::show) from start-up to
// shutdown; the scenes go before the viewport.
#pragma once

#include <memory>

#include "app/music.h"
#include "display/credits.h"
#include "scenes/scene_exectoy.h"
#include "scenes/scene_lollypop.h"
#include "scenes/scene_manyspheres.h"
#include "scenes/scene_nospheres.h"
#include "scenes/scene_rainbow.h"
#include "scenes/scene_refractsphere.h"

struct DemoShow {
    DemoMusic music;
    std::unique_ptr<sceneManySpheres> manySpheres;
    std::unique_ptr<sceneLollypop> lollypop;
    std::unique_ptr<sceneRefractSphere> refractSphere;
    std::unique_ptr<sceneExectoy> exectoy;
    std::unique_ptr<sceneRainbow> rainbow;
    std::unique_ptr<sceneNoSpheres> noSpheres;
    std::unique_ptr<creditScroller> credits;
};
