// The show started from the program's entry, the command line or the
// dialog's Start: an Auto size is fitted to the display and this machine
// first, then the show runs live at the size chosen.
#pragma once

#include "show/autosize.h"
#include "show/settings.h"

// The exit status of the run.
int startShow(DemoOptions options);
// The same with the calibration the dialog made while it waited (null: Auto measures first).
int startShowCalibrated(DemoOptions options, const Calibration* calibration);
