#include "scenes/scene_exectoy.h"

sceneExectoy::sceneExectoy() = default;

sceneExectoy::~sceneExectoy() = default;

void sceneExectoy::build() { ORV_scene::build(); }

void sceneExectoy::animate(int /*timeMs*/) {}
