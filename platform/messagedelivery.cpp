// Where messages go: held back, to the handler, kept for one box or for the
// show's notices, or to the box itself, which the window system's layer draws
// (showWindowBox: FLTK on the desktop, the page in a browser).
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messagebox.h"

namespace {

MessageHandler handler = nullptr;
bool messagesHeld = false;
MessageDelivery delivery = MessageDelivery::Box;
// Any thread may report; this guards what follows.
std::mutex keptLock;
std::vector<std::string> shownMessages;  // texts shown by showMessageOnce since the last forget
std::vector<KeptMessage> kept;           // kept by Gather and Notice

// Several messages as one text: each under its caption, blank lines between.
std::string joinedText(const std::vector<KeptMessage>& messages) {
    std::string text;
    for (const KeptMessage& m : messages) {
        if (!text.empty()) text += "\n\n";
        text += m.caption.empty() ? m.text : m.caption + ": " + m.text;
    }
    return text;
}

// A box, or the handler in its place.
void deliverBox(const char* text, const char* caption, MessageIcon icon) {
    if (handler != nullptr) {
        handler(text, caption, icon);
        return;
    }
    showWindowBox(text, caption, icon);
}

}  // namespace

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
    // The terminal hears it too: the box may be hidden behind other windows,
    // and the show may have been started where nobody sees its windows.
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
    deliverBox(joinedText(messages).c_str(), "Start-up messages",
               error ? MessageIcon::Error : MessageIcon());  // X11 takes the name None
}

void showFatalMessage(const char* text, const char* caption) {
    if (messagesHeld) return;
    const std::string whole = std::string(text ? text : "") + FATAL_MESSAGE_ENDING;
    if (!caption) caption = "";
    std::fprintf(stderr, "%s: %s\n", caption, whole.c_str());
    if (delivery == MessageDelivery::Gather) {
        std::lock_guard<std::mutex> lock(keptLock);
        kept.push_back({whole, caption, MessageIcon::Error});
        return;
    }
    // What was kept for later comes first: there is no later.
    std::vector<KeptMessage> messages = takeKeptMessages();
    messages.push_back({whole, caption, MessageIcon::Error});
    const std::string boxText = messages.size() == 1 ? whole : joinedText(messages);
    deliverBox(boxText.c_str(), caption, MessageIcon::Error);
}
