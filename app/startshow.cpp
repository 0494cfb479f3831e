#include "app/startshow.h"

#include <string>

#include "show/demo.h"

int startShow(DemoOptions options) { return startShowCalibrated(std::move(options), nullptr); }

int startShowCalibrated(DemoOptions options, const Calibration* calibration) {
    // The choice is also drawn over the show's first seconds: started from
    // a menu, nobody reads standard error.
    std::string choice;
    resolveAutoResolution(options, calibration, &choice);
    return runDemo(options, choice);
}
