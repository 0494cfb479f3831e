#include "app/demo.h"

void DemoRun::applyTimeline(int elapsed_) {
    if (elapsed_ >= SHOW_LENGTH_MS) done = true;
}

void DemoRun::startSound() {}

bool DemoRun::buildShow() { return true; }

void DemoRun::stopSound() {}

void DemoRun::destroyShow() {}
