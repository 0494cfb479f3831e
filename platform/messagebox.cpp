#include "platform/messagebox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

void showWindowBox(const char* text, const char* caption, MessageIcon icon) {
    if (!windowSystemAvailable()) return;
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
