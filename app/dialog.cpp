#include "app/dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/x.H>

#include <cstring>

#include "app/startshow.h"
#include "platform/program_icon.h"
#include "platform/windowsystem.h"

namespace {

// The dialog is laid out in dialog units (a quarter of the average character
// width across, an eighth of the character height down) of an 8-point font.
constexpr int DU_X_NUM = 3, DU_X_DEN = 2;   // 1.5 pixels per horizontal unit
constexpr int DU_Y_NUM = 13, DU_Y_DEN = 8;  // 1.625 pixels per vertical unit
int dx(int units) { return units * DU_X_NUM / DU_X_DEN; }
int dy(int units) { return units * DU_Y_NUM / DU_Y_DEN; }

constexpr int DIALOG_WIDTH = 226, DIALOG_HEIGHT = 81;  // client area, units
constexpr int LABEL_FONT_SIZE = 12;
constexpr int LARGE_ICON = 32, SMALL_ICON = 16;

// Once the window is on the screen, the keyboard goes to it: without a window
// manager X gives keys to the window under the pointer, and a window manager
// may not focus a window it did not open from a click.
void takeKeyboard(Fl_Window* window) {
    for (int i = 0; i < 100; ++i) {
        const Window xid = fl_xid(window);
        XWindowAttributes attributes;
        if (xid != 0 && XGetWindowAttributes(fl_display, xid, &attributes) && attributes.map_state == IsViewable) {
            XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
            XFlush(fl_display);
            return;
        }
        Fl::wait(0.01);
    }
}

void onStart(Fl_Widget*, void* dialog) { static_cast<COrvanelIIDlg*>(dialog)->runDemo(); }
void onCancel(Fl_Widget*, void* dialog) { static_cast<COrvanelIIDlg*>(dialog)->OnCancel(); }

}  // namespace

COrvanelIIDlg::COrvanelIIDlg(const DemoOptions& options) : showRunner(startShow), commandLine(options) {
    // Window: caption, modal frame; the close box and Escape act as Cancel.
    window = new Fl_Double_Window(dx(DIALOG_WIDTH), dy(DIALOG_HEIGHT), "OrvanelII");
    window->xclass(PROGRAM_WINDOW_CLASS);  // the class the menu entry expects
    window->callback(onCancel, this);

    // Controls, at their places in dialog units.
    auto* label = new Fl_Box(dx(12), dy(17), dx(44), dy(12), "Resolution");
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelsize(LABEL_FONT_SIZE);

    resolutionList = new Fl_Choice(dx(59), dy(15), dx(87), dy(14));
    resolutionList->textsize(LABEL_FONT_SIZE);
    // "Auto", the sizes of the show, today's screens, the desktop's own size.
    int desktopX = 0, desktopY = 0, desktopWidth = 0, desktopHeight = 0;
    if (windowSystemAvailable()) Fl::screen_xywh(desktopX, desktopY, desktopWidth, desktopHeight, 0);
    for (const std::string& entry : dialogResolutions(desktopWidth, desktopHeight)) {
        // The menu reads '/', '&' and '_' as its own marks; sizes have none.
        resolutionList->add(entry.c_str());
    }

    windowedBox = new Fl_Check_Button(dx(156), dy(17), dx(62), dy(12), "Windowed");
    windowedBox->labelsize(LABEL_FONT_SIZE);
    musicBox = new Fl_Check_Button(dx(156), dy(34), dx(62), dy(12), "Music");
    musicBox->labelsize(LABEL_FONT_SIZE);

    // "Start" is the default button (Enter); "Cancel" ends without a show.
    startButton = new Fl_Return_Button(dx(168), dy(58), dx(50), dy(16), "Start");
    startButton->labelsize(LABEL_FONT_SIZE);
    startButton->callback(onStart, this);
    cancelButton = new Fl_Button(dx(7), dy(58), dx(50), dy(16), "Cancel");
    cancelButton->labelsize(LABEL_FONT_SIZE);
    cancelButton->callback(onCancel, this);

    window->end();
    window->set_modal();

    largeIcon = std::make_unique<ProgramIcon>(LARGE_ICON);
    smallIcon = std::make_unique<ProgramIcon>(SMALL_ICON);
}

COrvanelIIDlg::~COrvanelIIDlg() { delete window; }

int COrvanelIIDlg::doModal() {
    result = RESULT_NONE;
    onInitDialog();
    // Centred on the screen, the keyboard on Start: Enter starts the show at once.
    int x = 0, y = 0, w = 0, h = 0;
    Fl::screen_work_area(x, y, w, h, 0);
    window->position(x + (w - window->w()) / 2, y + (h - window->h()) / 2);
    window->show();
    startButton->take_focus();
    takeKeyboard(window);
    while (result == RESULT_NONE && window->shown()) Fl::wait();
    if (result == RESULT_NONE) result = RESULT_CANCEL;
    window->hide();
    Fl::flush();
    return result;
}

bool COrvanelIIDlg::onInitDialog() {
    const Fl_RGB_Image* icons[] = {largeIcon->image(), smallIcon->image()};
    window->icons(icons, 2);
    resolutionList->value(0);
    music = 1;
    updateData(false);
    return true;
}

void COrvanelIIDlg::updateData(bool save) {
    if (save) {
        const Fl_Menu_Item* chosen = resolutionList->mvalue();
        resolution = chosen && chosen->label() ? chosen->label() : "";
        windowed = windowedBox->value() ? 1 : 0;
        music = musicBox->value() ? 1 : 0;
        return;
    }
    // Like a drop-down list's string selection: the first entry that begins
    // with the text; an empty text matches the first entry, no match keeps the selection.
    for (int i = 0; i < resolutionList->size() - 1; ++i) {
        const char* entry = resolutionList->menu()[i].label();
        if (entry && std::strncmp(entry, resolution.c_str(), resolution.size()) == 0) {
            resolutionList->value(i);
            break;
        }
    }
    windowedBox->value(windowed ? 1 : 0);
    musicBox->value(music ? 1 : 0);
}

void COrvanelIIDlg::OnOK() {
    updateData(true);
    result = RESULT_OK;
    window->hide();
}

void COrvanelIIDlg::OnCancel() {
    result = RESULT_CANCEL;
    window->hide();
}

DemoOptions COrvanelIIDlg::demoOptions() const {
    DemoOptions options = commandLine;
    // The list's text read once into the show's size; Auto is fitted when the show starts.
    if (isAutoResolution(resolution))
        options.autoSize = true;
    else if (parseResolution(resolution, options.size))
        options.autoSize = false;
    options.windowed = windowed != 0;
    options.music = music != 0;
    return options;
}

void COrvanelIIDlg::runDemo() {
    // The controls into the members; the dialog leaves the screen for the show.
    updateData(true);
    window->hide();
    Fl::flush();
    showStatus = showRunner ? showRunner(demoOptions()) : 0;
    // The show is over: the dialog ends, and with it the program.
    OnOK();
}
