// What another X client sees: kept apart from the tests because Xlib's
// macros (None, Status, ...) clash with the project's names.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>

#include "tests/support/x_window_probe.h"

namespace testsupport {

// Xlib is looked up at run time, as the window-system probe does.
bool xServerShowsWindowTitled(const char* title) {
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using QueryTree = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using FetchName = Status (*)(Display*, Window, char**);
    using Free = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    auto queryTree = reinterpret_cast<QueryTree>(dlsym(RTLD_DEFAULT, "XQueryTree"));
    auto attributes = reinterpret_cast<GetAttributes>(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"));
    auto fetchName = reinterpret_cast<FetchName>(dlsym(RTLD_DEFAULT, "XFetchName"));
    auto xfree = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!open || !close || !queryTree || !attributes || !fetchName || !xfree) return false;
    Display* display = open(nullptr);
    if (display == nullptr) return false;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (queryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (attributes(display, children[i], &a) && a.map_state == IsViewable &&
                fetchName(display, children[i], &name) && name != nullptr) {
                shown = shown || std::strcmp(name, title) == 0;
            }
            if (name != nullptr) xfree(name);
        }
        if (children != nullptr) xfree(children);
    }
    close(display);
    return shown;
}

}  // namespace testsupport
