#include "scenes/scene_manyspheres.h"

sceneManySpheres::sceneManySpheres() = default;

sceneManySpheres::~sceneManySpheres() = default;

void sceneManySpheres::build() { ORV_scene::build(); }

void sceneManySpheres::animate(int /*timeMs*/) {}
