#include "platform/messagebox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/program_icon.h"
#include "platform/stopsignals.h"
#include "platform/windowsystem.h"

namespace {

constexpr int MARGIN = 14;
constexpr int ICON_SIZE = 32;
constexpr int TEXT_SIZE = 14;
constexpr int BUTTON_WIDTH = 80, BUTTON_HEIGHT = 26;
constexpr int MIN_TEXT_WIDTH = 160, MAX_TEXT_WIDTH = 460;
constexpr double SIGNAL_CHECK_SECONDS = 0.1;  // how often a shown box looks for a stop signal

// The error icon: a red disc with a white cross.
class ErrorIcon : public Fl_Box {
public:
    ErrorIcon(int x, int y, int size) : Fl_Box(x, y, size, size) {}
    void draw() override {
        fl_color(fl_rgb_color(200, 30, 30));
        fl_pie(x(), y(), w(), h(), 0.0, 360.0);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID, 3);
        const int inset = w() * 3 / 10;
        fl_line(x() + inset, y() + inset, x() + w() - inset, y() + h() - inset);
        fl_line(x() + w() - inset, y() + inset, x() + inset, y() + h() - inset);
        fl_line_style(0);
    }
};

void closeBox(Fl_Widget*, void* window) { static_cast<Fl_Window*>(window)->hide(); }

MessageHandler handler = nullptr;
bool messagesHeld = false;
std::vector<std::string> shownMessages;  // texts shown by showMessageOnce since the last forget
MessageDelivery delivery = MessageDelivery::Box;
// Messages kept by Gather and Notice; any thread may report.
std::mutex keptLock;
std::vector<KeptMessage> kept;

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
void deliverBox(const char* text, const char* caption, MessageIcon icon);

// The box itself: shown, waited for, taken off the screen.
void showBox(const char* text, const char* caption, MessageIcon icon);

}  // namespace

void setMessageHandler(MessageHandler h) { handler = h; }

void holdMessages(bool hold) { messagesHeld = hold; }

void forgetShownMessages() { shownMessages.clear(); }

void showMessageOnce(const char* text, const char* caption, MessageIcon icon) {
    if (messagesHeld) return;
    const std::string key = std::string(caption ? caption : "") + '\n' + (text ? text : "");
    if (std::find(shownMessages.begin(), shownMessages.end(), key) != shownMessages.end()) return;
    shownMessages.push_back(key);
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

namespace {

void deliverBox(const char* text, const char* caption, MessageIcon icon) {
    if (handler != nullptr) {
        handler(text, caption, icon);
        return;
    }
    if (windowSystemAvailable()) showBox(text, caption, icon);
}

void showBox(const char* text, const char* caption, MessageIcon icon) {
    // Size the text: wrapped at the widest allowed line.
    fl_open_display();
    fl_font(FL_HELVETICA, TEXT_SIZE);
    int textWidth = MAX_TEXT_WIDTH, textHeight = 0;
    fl_measure(text, textWidth, textHeight, 0);
    textWidth = std::clamp(textWidth, MIN_TEXT_WIDTH, MAX_TEXT_WIDTH);
    textHeight = std::max(textHeight, ICON_SIZE);
    const int iconSpace = icon == MessageIcon::Error ? ICON_SIZE + MARGIN : 0;
    const int width = MARGIN + iconSpace + textWidth + MARGIN;
    const int height = MARGIN + textHeight + MARGIN + BUTTON_HEIGHT + MARGIN;

    // The box: icon, text and OK; closing it counts as OK. It is destroyed
    // at the end of this block.
    {
        Fl_Double_Window window(width, height, caption);
        window.xclass(PROGRAM_WINDOW_CLASS);
        if (icon == MessageIcon::Error) new ErrorIcon(MARGIN, MARGIN, ICON_SIZE);
        auto* message = new Fl_Box(MARGIN + iconSpace, MARGIN, textWidth, textHeight);
        message->copy_label(text);
        message->labelsize(TEXT_SIZE);
        message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        auto* ok = new Fl_Return_Button((width - BUTTON_WIDTH) / 2, height - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH,
                                        BUTTON_HEIGHT, "OK");
        ok->callback(closeBox, &window);
        window.callback(closeBox, &window);
        window.end();
        window.set_modal();
        window.hotspot(ok);

        // Modal: wait until the user dismisses it, or until SIGINT or
        // SIGTERM asks the run to end (the caller then stops as it does
        // after a dismissed box). The wait is bounded because a signal
        // that arrives between two checks does not wake it.
        window.show();
        while (window.shown() && StopSignals::received() == 0) Fl::wait(SIGNAL_CHECK_SECONDS);
    }
    // Hiding and destroying it is only queued: send it to the X server now, or
    // the box stays painted over the show, which draws through SDL and never
    // calls FLTK again.
    Fl::flush();
}

}  // namespace
