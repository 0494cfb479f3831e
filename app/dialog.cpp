#include "app/dialog.h"
// Before FLTK's X11 header, whose None macro would take the name of MessageIcon::None.
#include "platform/messagebox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/x.H>

#include <cstdio>
#include <cstring>

#include "app/dialog_choices.h"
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

constexpr int DIALOG_WIDTH = 226, DIALOG_HEIGHT = 99;  // client area, units
constexpr double MEASURE_DELAY_SECONDS = 0.05;         // Auto is measured once the dialog is on the screen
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
void onWindowed(Fl_Widget*, void* dialog) { static_cast<COrvanelIIDlg*>(dialog)->showAutoEstimates(); }
void onMeasure(void* dialog) { static_cast<COrvanelIIDlg*>(dialog)->measureAuto(); }

// A list entry's size without the mark the estimates may add ("1920x1080 (slow: 9 fps)").
std::string unmarked(const std::string& label) { return label.substr(0, label.find(' ')); }
void onCancel(Fl_Widget*, void* dialog) { static_cast<COrvanelIIDlg*>(dialog)->OnCancel(); }

}  // namespace

COrvanelIIDlg::COrvanelIIDlg(const DemoOptions& options) : choicesPath(dialogChoicesFile()), commandLine(options) {
    // The show starts with what Auto measured while the dialog waited.
    showRunner = [this](const DemoOptions& o) { return startShowCalibrated(o, calibrated ? &calibration : nullptr); };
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
        entries.push_back(entry);
    }

    windowedBox = new Fl_Check_Button(dx(156), dy(17), dx(62), dy(12), "Windowed");
    windowedBox->labelsize(LABEL_FONT_SIZE);
    windowedBox->callback(onWindowed, this);
    musicBox = new Fl_Check_Button(dx(156), dy(34), dx(62), dy(12), "Music");
    musicBox->labelsize(LABEL_FONT_SIZE);

    // "Start" is the default button (Enter); "Cancel" ends without a show.
    // Auto's choice on this machine, once measured.
    autoLine = new Fl_Box(dx(7), dy(50), dx(212), dy(22));
    autoLine->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    autoLine->labelsize(LABEL_FONT_SIZE - 1);

    startButton = new Fl_Return_Button(dx(168), dy(76), dx(50), dy(16), "Start");
    startButton->labelsize(LABEL_FONT_SIZE);
    startButton->callback(onStart, this);
    cancelButton = new Fl_Button(dx(7), dy(76), dx(50), dy(16), "Cancel");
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
    if (calibrateAuto && !calibrated) {
        autoLine->copy_label("Auto: measuring this machine...");
        Fl::add_timeout(MEASURE_DELAY_SECONDS, onMeasure, this);
    }
    while (result == RESULT_NONE && window->shown()) Fl::wait();
    Fl::remove_timeout(onMeasure, this);
    if (result == RESULT_NONE) result = RESULT_CANCEL;
    window->hide();
    Fl::flush();
    return result;
}

bool COrvanelIIDlg::onInitDialog() {
    const Fl_RGB_Image* icons[] = {largeIcon->image(), smallIcon->image()};
    window->icons(icons, 2);
    resolutionList->value(0);
    // The last choices; a size no longer listed (another desktop's) leaves
    // the first entry.
    const DialogChoices kept = readDialogChoices(choicesPath);
    if (resolutionList->find_index(kept.resolution.c_str()) >= 0) resolution = kept.resolution;
    windowed = kept.windowed ? 1 : 0;
    music = kept.music ? 1 : 0;
    updateData(false);
    return true;
}

void COrvanelIIDlg::updateData(bool save) {
    if (save) {
        const Fl_Menu_Item* chosen = resolutionList->mvalue();
        resolution = chosen && chosen->label() ? unmarked(chosen->label()) : "";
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
    // The controls into the members, kept for the next time; the dialog
    // leaves the screen for the show.
    updateData(true);
    std::string cause;
    if (!choicesPath.empty() && !writeDialogChoices(choicesPath, {resolution, windowed != 0, music != 0}, cause))
        std::fprintf(stderr, "orvanel2: the dialog's choices were not kept: %s: %s\n", choicesPath.c_str(),
                     cause.c_str());
    window->hide();
    Fl::flush();
    showStatus = showRunner ? showRunner(demoOptions()) : 0;
    // The show is over: the dialog ends, and with it the program.
    OnOK();
}

void COrvanelIIDlg::measureAuto() {
    if (result != RESULT_NONE || !window->shown()) return;
    // The dialog waits the second or so this takes; its line says so meanwhile.
    Fl::flush();
    updateData(true);
    const DemoOptions options = demoOptions();
    autoTarget = autoDisplay(options);
    calibrated = calibrate(options, calibrationSize(autoTarget.size), autoTarget.size, calibration, true);
    // What the show's start-up met (a damaged data file), in one box while
    // the viewer is at the dialog; the show itself will not stop for it.
    showGatheredMessages();
    if (!calibrated) {
        autoLine->copy_label("Auto: this machine could not be measured; the show measures it when it starts.");
        return;
    }
    showAutoEstimates();
}

void COrvanelIIDlg::showAutoEstimates() {
    if (!calibrated) return;
    updateData(true);
    const DemoOptions options = demoOptions();
    autoLine->copy_label(summarizeAutoChoice(chooseForOptions(options, calibration, autoTarget)).c_str());
    // The sizes too slow for the heaviest scene, marked with its rate there.
    for (size_t i = 0; i < entries.size(); ++i) {
        PictureSize size;
        std::string label = entries[i];
        if (parseResolution(entries[i], size)) {
            const SizeEstimate e = estimateSize(calibration, size, autoTarget.size, options.windowed,
                                                options.windowScale, autoTarget.limitFps);
            if (e.heaviestFps < AUTO_HEAVIEST_FPS) {
                char mark[48];
                std::snprintf(mark, sizeof mark, " (slow: %.0f fps)", e.heaviestFps);
                label += mark;
            }
        }
        resolutionList->replace(static_cast<int>(i), label.c_str());
    }
    resolutionList->redraw();
}
