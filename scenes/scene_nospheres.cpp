#include "scenes/scene_nospheres.h"

sceneNoSpheres::sceneNoSpheres() = default;

sceneNoSpheres::~sceneNoSpheres() = default;

void sceneNoSpheres::build() { ORV_scene::build(); }

void sceneNoSpheres::animate(int /*timeMs*/) {}
