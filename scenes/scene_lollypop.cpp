#include "scenes/scene_lollypop.h"

sceneLollypop::sceneLollypop() = default;

sceneLollypop::~sceneLollypop() = default;

void sceneLollypop::build() { ORV_scene::build(); }

void sceneLollypop::animate(int /*timeMs*/) {}
