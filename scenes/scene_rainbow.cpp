#include "scenes/scene_rainbow.h"

sceneRainbow::sceneRainbow() = default;

sceneRainbow::~sceneRainbow() = default;

void sceneRainbow::build() { ORV_scene::build(); }

void sceneRainbow::animate(int /*timeMs*/) {}
