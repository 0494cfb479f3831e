#include "app/startshow.h"

#include "show/autosize.h"
#include "show/demo.h"

int startShow(DemoOptions options) {
    resolveAutoResolution(options);
    return runDemo(options);
}
