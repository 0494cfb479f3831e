#include "platform/windowsystem.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

bool windowSystemAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::strcmp(driver, "x11") != 0) return false;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;

    // The X library comes with FLTK; it is looked up at run time so that a
    // missing display is found before FLTK would give up on it.
    static int known = -1;
    if (known < 0) {
        using OpenDisplay = void* (*)(const char*);
        using CloseDisplay = int (*)(void*);
        auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
        void* connection = openDisplay ? openDisplay(nullptr) : nullptr;
        known = connection != nullptr;
        // FLTK connects while the probe is still open: an X server that lost its
        // last client resets and refuses connections for a moment.
        if (connection) fl_open_display();
        if (connection && closeDisplay) closeDisplay(connection);
    }
    return known == 1;
}

std::string missingDisplayCause() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return std::string();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "DISPLAY is not set";
    if (!windowSystemAvailable()) return std::string("cannot open display ") + display;
    return std::string();
}

void keepSdlOnX11() { setenv("SDL_VIDEODRIVER", "x11", 0); }

int displayRefreshRate() {
    if (!windowSystemAvailable()) return 0;
    // libXrandr is looked up at run time: without it the rate is simply unknown.
    static void* randr = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (randr == nullptr) return 0;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using RootWindow = unsigned long (*)(void*);
    using GetScreenInfo = void* (*)(void*, unsigned long);
    using CurrentRate = short (*)(void*);
    using FreeScreenInfo = void (*)(void*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    auto rootWindow = reinterpret_cast<RootWindow>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    auto getScreenInfo = reinterpret_cast<GetScreenInfo>(dlsym(randr, "XRRGetScreenInfo"));
    auto currentRate = reinterpret_cast<CurrentRate>(dlsym(randr, "XRRConfigCurrentRate"));
    auto freeScreenInfo = reinterpret_cast<FreeScreenInfo>(dlsym(randr, "XRRFreeScreenConfigInfo"));
    if (!openDisplay || !closeDisplay || !rootWindow || !getScreenInfo || !currentRate || !freeScreenInfo) return 0;

    void* connection = openDisplay(nullptr);
    if (connection == nullptr) return 0;
    int rate = 0;
    if (void* config = getScreenInfo(connection, rootWindow(connection))) {
        rate = currentRate(config);
        freeScreenInfo(config);
    }
    closeDisplay(connection);
    return rate > 0 ? rate : 0;
}
