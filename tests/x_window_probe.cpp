// What another X client sees: kept apart from the tests because Xlib's
// macros (None, Status, ...) clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>

#include "tests/support/x_window_probe.h"

namespace testsupport {

namespace {

// Xlib is looked up at run time, as the window-system probe does.
struct Xlib {
    Display* (*open)(const char*);
    int (*close)(Display*);
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    Status (*attributes)(Display*, Window, XWindowAttributes*);
    Status (*fetchName)(Display*, Window, char**);
    Status (*classHint)(Display*, Window, XClassHint*);
    XWMHints* (*wmHints)(Display*, Window);
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                    unsigned char**);
    int (*free)(void*);

    // Every pointer is looked up, and false comes back if any one is missing, so callers never
    // call through a null pointer.
    bool load() {
        find(open, "XOpenDisplay");
        find(close, "XCloseDisplay");
        find(queryTree, "XQueryTree");
        find(attributes, "XGetWindowAttributes");
        find(fetchName, "XFetchName");
        find(classHint, "XGetClassHint");
        find(wmHints, "XGetWMHints");
        find(internAtom, "XInternAtom");
        find(property, "XGetWindowProperty");
        find(free, "XFree");
        return open && close && queryTree && attributes && fetchName && classHint && wmHints && internAtom &&
               property && free;
    }
    template <typename F>
    static void find(F& function, const char* name) {
        // dlsym with RTLD_DEFAULT searches only what the process has already loaded, so Xlib must
        // be linked in or loaded before this; a missing symbol leaves the pointer null.
        function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
};

// The window's class, icon hints and _NET_WM_ICON's first image size.
void readLook(const Xlib& x, Display* display, Window window, XWindowLook& look) {
    // Zeroed so both strings stay null when XGetClassHint fills nothing.
    XClassHint hint{};
    if (x.classHint(display, window, &hint)) {
        look.instance = hint.res_name != nullptr ? hint.res_name : "";
        look.className = hint.res_class != nullptr ? hint.res_class : "";
        // The names are copied into look first; only then are the Xlib strings freed.
        if (hint.res_name != nullptr) x.free(hint.res_name);
        if (hint.res_class != nullptr) x.free(hint.res_class);
    }
    if (XWMHints* hints = x.wmHints(display, window)) {
        // An icon counts only when its flag bit is set and its id is nonzero.
        look.iconPixmap = (hints->flags & IconPixmapHint) != 0 && hints->icon_pixmap != 0;
        look.iconMask = (hints->flags & IconMaskHint) != 0 && hints->icon_mask != 0;
        x.free(hints);
    }
    // _NET_WM_ICON: width, height, then the pixels, as CARDINALs.
    const Atom netIcon = x.internAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for two longs from offset 0, so only width and height come back, never the pixels.
    if (x.property(display, window, netIcon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        // Xlib hands back 32-bit items as unsigned long each, hence the cast below; any other
        // type, format or count leaves the size at its default.
        if (type == XA_CARDINAL && format == 32 && count == 2) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            look.netIconWidth = values[0];
            look.netIconHeight = values[1];
        }
        x.free(data);
    }
}

}  // namespace

// Searches only the root window's direct children for the first viewable one whose name equals
// title exactly; without Xlib, a display or a match, look keeps its defaults.
XWindowLook xServerWindowTitled(const char* title) {
    XWindowLook look;
    Xlib x{};
    if (!x.load()) return look;
    Display* display = x.open(nullptr);
    if (display == nullptr) return look;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (x.queryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // The loop ends at the first match, so later windows with the same title are ignored.
        for (unsigned int i = 0; i < count && !look.shown; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (x.attributes(display, children[i], &a) && a.map_state == IsViewable &&
                x.fetchName(display, children[i], &name) && name != nullptr && std::strcmp(name, title) == 0) {
                look.shown = true;
                readLook(x, display, children[i], look);
            }
            // The name is freed whether or not it matched.
            if (name != nullptr) x.free(name);
        }
        if (children != nullptr) x.free(children);
    }
    // Reached on every path after a successful open, so the connection is always closed.
    x.close(display);
    return look;
}

}  // namespace testsupport
