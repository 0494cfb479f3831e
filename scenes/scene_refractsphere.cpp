#include "scenes/scene_refractsphere.h"

sceneRefractSphere::sceneRefractSphere() = default;

sceneRefractSphere::~sceneRefractSphere() = default;

void sceneRefractSphere::build() { ORV_scene::build(); }

void sceneRefractSphere::animate(int /*timeMs*/) {}
