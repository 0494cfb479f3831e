// The platform layer's message boxes and window system for the web build:
// the same deliveries as the desktop's (web/web_platform.h), with the page in
// place of FLTK's boxes and no X display.
#include "web/web_platform.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/windowsystem.h"

namespace {

MessageHandler handler = nullptr;
bool messagesHeld = false;
std::vector<std::string> shownMessages;  // texts shown by showMessageOnce since the last forget
MessageDelivery delivery = MessageDelivery::Box;
// Any thread may report: the show's thread, the tracing threads, the music's.
std::mutex keptLock;
std::vector<KeptMessage> kept;   // kept by Gather and Notice
std::vector<KeptMessage> boxes;  // for the page

std::string joinedText(const std::vector<KeptMessage>& messages) {
    std::string text;
    for (const KeptMessage& m : messages) {
        if (!text.empty()) text += "\n\n";
        text += m.caption.empty() ? m.text : m.caption + ": " + m.text;
    }
    return text;
}

// The page's box, or the handler in its place.
void deliverBox(const char* text, const char* caption, MessageIcon icon) {
    if (handler != nullptr) {
        handler(text, caption, icon);
        return;
    }
    std::lock_guard<std::mutex> lock(keptLock);
    boxes.push_back({text, caption, icon});
}

}  // namespace

std::vector<KeptMessage> takePageBoxes() {
    std::lock_guard<std::mutex> lock(keptLock);
    std::vector<KeptMessage> taken;
    taken.swap(boxes);
    return taken;
}

void setMessageHandler(MessageHandler h) { handler = h; }

void holdMessages(bool hold) { messagesHeld = hold; }

void forgetShownMessages() {
    std::lock_guard<std::mutex> lock(keptLock);
    shownMessages.clear();
}

void showMessageOnce(const char* text, const char* caption, MessageIcon icon) {
    if (messagesHeld) return;
    const std::string key = std::string(caption ? caption : "") + '\n' + (text ? text : "");
    {
        std::lock_guard<std::mutex> lock(keptLock);
        if (std::find(shownMessages.begin(), shownMessages.end(), key) != shownMessages.end()) return;
        shownMessages.push_back(key);
    }
    showMessageBox(text, caption, icon);
}

void showMessageBox(const char* text, const char* caption, MessageIcon icon) {
    if (messagesHeld) return;
    if (!text) text = "";
    if (!caption) caption = "";
    // The browser's console hears it too.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (delivery != MessageDelivery::Box) {
        std::lock_guard<std::mutex> lock(keptLock);
        kept.push_back({text, caption, icon});
        return;
    }
    deliverBox(text, caption, icon);
}

void setMessageDelivery(MessageDelivery d) { delivery = d; }

MessageDelivery messageDelivery() { return delivery; }

std::vector<KeptMessage> takeKeptMessages() {
    std::lock_guard<std::mutex> lock(keptLock);
    std::vector<KeptMessage> taken;
    taken.swap(kept);
    return taken;
}

void showGatheredMessages() {
    const std::vector<KeptMessage> messages = takeKeptMessages();
    if (messages.empty()) return;
    if (messages.size() == 1) {
        deliverBox(messages[0].text.c_str(), messages[0].caption.c_str(), messages[0].icon);
        return;
    }
    bool error = false;
    for (const KeptMessage& m : messages) error = error || m.icon == MessageIcon::Error;
    deliverBox(joinedText(messages).c_str(), "Start-up messages", error ? MessageIcon::Error : MessageIcon::None);
}

void showFatalMessage(const char* text, const char* caption) {
    if (messagesHeld) return;
    const std::string whole = std::string(text ? text : "") + FATAL_MESSAGE_ENDING;
    if (!caption) caption = "";
    std::fprintf(stderr, "%s: %s\n", caption, whole.c_str());
    std::vector<KeptMessage> messages = takeKeptMessages();
    messages.push_back({whole, caption, MessageIcon::Error});
    const std::string boxText = messages.size() == 1 ? whole : joinedText(messages);
    deliverBox(boxText.c_str(), caption, MessageIcon::Error);
}

// No X display in a browser: the page is the window.
bool windowSystemAvailable() { return false; }

std::string missingDisplayCause() { return std::string(); }

void keepSdlOnX11() {}

int displayRefreshRate() { return 0; }
