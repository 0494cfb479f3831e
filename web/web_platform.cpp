// The platform layer's boxes and window system for the web build: the
// desktop's deliveries (platform/messagedelivery.cpp) with the page in place
// of FLTK's boxes, and no X display.
#include "web/web_platform.h"

#include <cstdio>
#include <mutex>

#include "platform/windowsystem.h"

namespace {

std::mutex boxesLock;            // any thread may report
std::vector<KeptMessage> boxes;  // for the page

}  // namespace

// The page shows the box: it waits here until the page takes it.
void showWindowBox(const char* text, const char* caption, MessageIcon icon) {
    std::lock_guard<std::mutex> lock(boxesLock);
    boxes.push_back({text, caption, icon});
}

std::vector<KeptMessage> takePageBoxes() {
    std::lock_guard<std::mutex> lock(boxesLock);
    std::vector<KeptMessage> taken;
    taken.swap(boxes);
    return taken;
}

// No X display in a browser: the page is the window.
bool windowSystemAvailable() { return false; }

std::string missingDisplayCause() { return std::string(); }

void keepSdlOnX11() {}

int displayRefreshRate() { return 0; }
