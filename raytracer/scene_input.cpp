/*
 * Scene input handler that ignores its time and does nothing.
 */
#include "raytracer/scene.h"

void ORV_scene::handleInput(int /*timeMs*/) {}
