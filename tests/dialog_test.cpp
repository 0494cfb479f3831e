// The options dialog: defaults, data exchange, Start and Cancel, the icon,
// and (with an X display, e.g. under xvfb-run) the modal dialog and message box.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "core/datafolder.h"
#include "platform/messagebox.h"
#include "platform/program_icon.h"
#include "platform/stopsignals.h"
#include "platform/windowsystem.h"
#include "tests/support/x_window_probe.h"

namespace {

// True when an X display can be opened (the modal tests need one), whatever
// video driver SDL is told to use.
bool displayOpens() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string saved = driver ? driver : "";
    unsetenv("SDL_VIDEODRIVER");
    const bool opens = windowSystemAvailable();
    if (driver) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    return opens;
}

// A dialog whose show is recorded instead of run, opening without kept choices.
struct RecordingDialog : COrvanelIIDlg {
    explicit RecordingDialog(const DemoOptions& options = DemoOptions()) : COrvanelIIDlg(options) {
        choicesPath = ::testing::TempDir() + "dialog_test_settings";
        std::remove(choicesPath.c_str());
        showRunner = [this](const DemoOptions& o) {
            shows.push_back(o);
            visibleDuringShow = window->visible() != 0;
            resultDuringShow = result;
            return 7;
        };
    }
    std::vector<DemoOptions> shows;
    bool visibleDuringShow = true;
    int resultDuringShow = -1;
};

}  // namespace

TEST(OptionsDialog, ControlsAndDefaultsWhenItOpens) {
    RecordingDialog dlg;
    EXPECT_STREQ(dlg.window->label(), "OrvanelII");
    // The members before the dialog opens.
    EXPECT_EQ(dlg.resolution, "");
    EXPECT_EQ(dlg.windowed, 0);
    EXPECT_EQ(dlg.music, 0);

    // The list's entries in order: "Auto", the show's sizes, today's screens
    // (and the desktop's own size when it is another).
    const char* entries[] = {"Auto",     "320x240",   "512x384",  "640x480",   "800x600",   "1024x768",
                             "1152x864", "1280x1024", "1280x720", "1920x1080", "2560x1440", "3840x2160"};
    ASSERT_GE(dlg.resolutionList->size() - 1, 12);
    ASSERT_LE(dlg.resolutionList->size() - 1, 13);
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(dlg.resolutionList->menu()[i].label(), entries[i]);
    EXPECT_STREQ(dlg.windowedBox->label(), "Windowed");
    EXPECT_STREQ(dlg.musicBox->label(), "Music");
    EXPECT_STREQ(dlg.startButton->label(), "Start");
    EXPECT_STREQ(dlg.cancelButton->label(), "Cancel");
    EXPECT_NE(dynamic_cast<Fl_Return_Button*>(dlg.startButton), nullptr);  // the default button (Enter)

    EXPECT_TRUE(dlg.onInitDialog());
    EXPECT_EQ(dlg.music, 1);
    EXPECT_EQ(dlg.resolutionList->value(), 0);
    EXPECT_EQ(dlg.windowedBox->value(), 0);
    EXPECT_EQ(dlg.musicBox->value(), 1);
    dlg.updateData(true);
    EXPECT_EQ(dlg.resolution, "Auto");
    EXPECT_EQ(dlg.windowed, 0);
    EXPECT_EQ(dlg.music, 1);
    EXPECT_TRUE(dlg.demoOptions().autoSize);  // fitted when the show starts
}

TEST(OptionsDialog, DataExchangeBothWays) {
    RecordingDialog dlg;
    dlg.onInitDialog();

    // Controls into members.
    dlg.resolutionList->value(3);
    dlg.windowedBox->value(1);
    dlg.musicBox->value(0);
    dlg.updateData(true);
    EXPECT_EQ(dlg.resolution, "640x480");
    EXPECT_EQ(dlg.windowed, 1);
    EXPECT_EQ(dlg.music, 0);

    // Members into controls; the list selects the first entry that begins with the text.
    struct Case {
        const char* resolution;
        int selected;
    } cases[] = {
        {"1024x768", 5},  {"1280x1024", 7}, {"800", 4},  // a prefix
        {"1920x1080", 9}, {"Auto", 0},
    };
    dlg.windowed = 0;
    dlg.music = 1;
    for (const Case& c : cases) {
        dlg.resolution = c.resolution;
        dlg.updateData(false);
        EXPECT_EQ(dlg.resolutionList->value(), c.selected) << c.resolution;
    }
    EXPECT_EQ(dlg.windowedBox->value(), 0);
    EXPECT_EQ(dlg.musicBox->value(), 1);
    // An empty text selects the first entry; an unknown one keeps the selection.
    dlg.resolution = "";
    dlg.updateData(false);
    EXPECT_EQ(dlg.resolutionList->value(), 0);
    dlg.resolutionList->value(6);
    dlg.resolution = "999x999";
    dlg.updateData(false);
    EXPECT_EQ(dlg.resolutionList->value(), 6);
}

// Once measured, Auto's choice is shown in the dialog and the listed sizes
// too slow for the heaviest scene are marked with its rate; a marked entry
// still starts the show at its size, and a window changes the estimates.
TEST(OptionsDialog, AutosChoiceIsShownAndSlowSizesAreMarked) {
    RecordingDialog dlg;
    dlg.onInitDialog();
    EXPECT_EQ(dlg.autoLine->label(), nullptr) << "nothing before the measurement";
    // A machine where Executive Toy (row 3) takes 30 ms at 426x240: about 1280x720 at most.
    dlg.calibration.size = {426, 240};
    dlg.calibration.threads = 2;
    for (double& ms : dlg.calibration.sceneMs) ms = 1.0;
    dlg.calibration.sceneMs[3] = 4.0;
    dlg.autoTarget = {{1920, 1080}, true, 60.0};
    dlg.calibrated = true;
    dlg.showAutoEstimates();
    const std::string line = dlg.autoLine->label();
    EXPECT_EQ(line.rfind("Auto: ", 0), 0u) << line;
    EXPECT_NE(line.find("in Executive Toy"), std::string::npos) << line;

    std::vector<std::string> marked;
    for (int i = 0; i < dlg.resolutionList->size() - 1; ++i) {
        const std::string label = dlg.resolutionList->menu()[i].label();
        PictureSize size;
        const std::string plain = label.substr(0, label.find(' '));
        if (!parseResolution(plain, size)) continue;
        const SizeEstimate e = estimateSize(dlg.calibration, size, {1920, 1080}, false, 1, 60.0);
        EXPECT_EQ(label != plain, e.heaviestFps < AUTO_HEAVIEST_FPS) << label;
        if (label != plain) marked.push_back(plain);
    }
    EXPECT_NE(std::find(marked.begin(), marked.end(), "3840x2160"), marked.end());
    EXPECT_EQ(std::find(marked.begin(), marked.end(), "320x240"), marked.end());

    // A marked entry starts the show at its size.
    dlg.resolutionList->value(static_cast<int>(dlg.resolutionList->size() - 2));
    dlg.updateData(true);
    PictureSize size;
    EXPECT_TRUE(parseResolution(dlg.resolution, size)) << dlg.resolution;
    EXPECT_FALSE(dlg.demoOptions().autoSize);

    // Windowed, Auto's line speaks of the window.
    dlg.resolutionList->value(0);
    dlg.windowedBox->value(1);
    dlg.windowedBox->do_callback();
    EXPECT_NE(std::string(dlg.autoLine->label()).find("window"), std::string::npos) << dlg.autoLine->label();
}

TEST(OptionsDialog, StartRunsTheShowWithTheChoicesThenEndsWithOk) {
    DemoOptions commandLine;
    commandLine.startMs = 41000;  // command-line options travel along
    commandLine.size = {1280, 1024};
    RecordingDialog dlg(commandLine);
    dlg.onInitDialog();
    dlg.resolutionList->value(3);
    dlg.windowedBox->value(1);
    dlg.musicBox->value(0);

    dlg.startButton->do_callback();
    ASSERT_EQ(dlg.shows.size(), 1u);
    const DemoOptions& o = dlg.shows[0];
    EXPECT_EQ(sizeText(o.size), "640x480");  // the dialog's choice wins over the command line
    EXPECT_FALSE(o.autoSize);
    EXPECT_TRUE(o.windowed);
    EXPECT_FALSE(o.music);
    EXPECT_EQ(o.startMs, 41000);
    EXPECT_FALSE(dlg.visibleDuringShow);
    EXPECT_EQ(dlg.resultDuringShow, COrvanelIIDlg::RESULT_NONE);  // still open while the show runs
    EXPECT_EQ(dlg.result, COrvanelIIDlg::RESULT_OK);
    EXPECT_EQ(dlg.showStatus, 7);
}

TEST(OptionsDialog, CancelAndTheCloseBoxEndWithoutAShow) {
    RecordingDialog cancelled;
    cancelled.onInitDialog();
    cancelled.cancelButton->do_callback();
    EXPECT_EQ(cancelled.result, COrvanelIIDlg::RESULT_CANCEL);
    EXPECT_TRUE(cancelled.shows.empty());

    RecordingDialog closed;
    closed.onInitDialog();
    closed.window->do_callback();  // the window's close box
    EXPECT_EQ(closed.result, COrvanelIIDlg::RESULT_CANCEL);
    EXPECT_TRUE(closed.shows.empty());
}

TEST(ProgramIconImage, ShadedSphereOnTransparentCorners) {
    ProgramIcon icon(32);
    ASSERT_NE(icon.image(), nullptr);
    EXPECT_EQ(icon.image()->w(), 32);
    EXPECT_EQ(icon.image()->d(), 4);
    EXPECT_EQ(icon.pixel(0, 0)[3], 0);  // corners transparent
    EXPECT_EQ(icon.pixel(31, 31)[3], 0);
    EXPECT_EQ(icon.pixel(16, 16)[3], 255);  // the middle opaque
    // Lit from the upper left: brighter there than at the lower right.
    EXPECT_GT(icon.pixel(10, 10)[0], icon.pixel(22, 22)[0]);
    EXPECT_GT(icon.pixel(16, 16)[0], icon.pixel(16, 16)[2]);  // red
}

// The X keyboard focus reached the dialog with Start as FLTK's focus. Other
// tests may open windows on the same X server meanwhile and take the focus
// later, so the moment it arrives is what counts.
RecordingDialog* focusWatched = nullptr;
bool keyboardCameToStart = false;

int watchFocus(int event, Fl_Window* window) {
    const int handled = Fl::handle_(event, window);
    if (event == FL_FOCUS && focusWatched != nullptr && window == focusWatched->window &&
        Fl::focus() == focusWatched->startButton)
        keyboardCameToStart = true;
    return handled;
}

TEST(OptionsDialog, ModalDialogStartsTheShowOnAnXDisplay) {
    if (!displayOpens()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    RecordingDialog dlg;
    focusWatched = &dlg;
    keyboardCameToStart = false;
    Fl::event_dispatch(watchFocus);
    // Once the dialog is up, check it and press Start.
    Fl::add_timeout(
        0.3,
        [](void* d) {
            auto* dialog = static_cast<RecordingDialog*>(d);
            EXPECT_TRUE(dialog->window->shown());
            EXPECT_EQ(dialog->resolutionList->value(), 0);
            EXPECT_STREQ(dialog->resolutionList->text(), "Auto");
            EXPECT_EQ(dialog->musicBox->value(), 1);
            // Centred on the screen, the keyboard on Start, which Enter presses.
            int x = 0, y = 0, w = 0, h = 0;
            Fl::screen_work_area(x, y, w, h, 0);
            EXPECT_NEAR(dialog->window->x() + dialog->window->w() / 2, x + w / 2, 1);
            EXPECT_NEAR(dialog->window->y() + dialog->window->h() / 2, y + h / 2, 1);
            EXPECT_TRUE(keyboardCameToStart);
            dialog->startButton->do_callback();
        },
        &dlg);
    EXPECT_EQ(dlg.doModal(), COrvanelIIDlg::RESULT_OK);
    Fl::event_dispatch(nullptr);
    focusWatched = nullptr;
    ASSERT_EQ(dlg.shows.size(), 1u);
    EXPECT_TRUE(dlg.shows[0].autoSize);
    EXPECT_TRUE(dlg.shows[0].music);
    EXPECT_FALSE(dlg.shows[0].windowed);
}

// The desktop ties windows to the menu entry by their class: the entry
// names the class every window of the program carries.
TEST(ProgramWindowClass, IsTheOneTheDesktopEntryNames) {
    std::ifstream entry("desktop/org.orvanel.orvanel2.desktop");
    ASSERT_TRUE(entry) << "run from the top of the source tree";
    std::vector<std::string> named;
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("StartupWMClass=", 0) == 0) named.push_back(line.substr(std::strlen("StartupWMClass=")));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], PROGRAM_WINDOW_CLASS);
}

TEST(OptionsDialog, ModalDialogCarriesTheProgramsClassAndIconOnAnXDisplay) {
    if (!displayOpens()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    static testsupport::XWindowLook look;
    look = {};
    RecordingDialog dlg;
    // What another client sees of the dialog while it is up, then Cancel.
    Fl::add_timeout(
        0.3,
        [](void* d) {
            look = testsupport::xServerWindowTitled("OrvanelII");
            static_cast<RecordingDialog*>(d)->window->do_callback();
        },
        &dlg);
    EXPECT_EQ(dlg.doModal(), COrvanelIIDlg::RESULT_CANCEL);
    ASSERT_TRUE(look.shown);
    // Both halves of WM_CLASS, as the show's window has them.
    EXPECT_EQ(look.instance, PROGRAM_WINDOW_CLASS);
    EXPECT_EQ(look.className, PROGRAM_WINDOW_CLASS);
    // The program's icon, the large one first.
    EXPECT_EQ(look.netIconWidth, 32u);
    EXPECT_EQ(look.netIconHeight, 32u);
}

TEST(OptionsDialog, ModalDialogCancelsOnAnXDisplay) {
    if (!displayOpens()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    RecordingDialog dlg;
    Fl::add_timeout(
        0.3, [](void* d) { static_cast<RecordingDialog*>(d)->window->do_callback(); }, &dlg);
    EXPECT_EQ(dlg.doModal(), COrvanelIIDlg::RESULT_CANCEL);
    EXPECT_TRUE(dlg.shows.empty());
}

TEST(MessageBox, ModalBoxCarriesItsCaptionAndClassOnAnXDisplay) {
    if (!displayOpens()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    std::string driver = saved ? saved : "";
    unsetenv("SDL_VIDEODRIVER");  // with the dummy driver boxes go to standard error
    static std::string seenCaption;
    static testsupport::XWindowLook lookWhileUp;
    static int wake[2];
    seenCaption.clear();
    lookWhileUp = {};
    ASSERT_EQ(pipe(wake), 0);
    // Once the box is up, look at it, then dismiss it the way a click does:
    // from inside the event wait (a ready file descriptor here), after which
    // FLTK sends nothing more to the X server by itself.
    Fl::add_timeout(0.3, [](void*) {
        Fl_Window* box = Fl::first_window();
        if (box == nullptr) return;
        seenCaption = box->label() ? box->label() : "";
        lookWhileUp = testsupport::xServerWindowTitled("Error");
        Fl::add_fd(wake[0], FL_READ, [](int fd, void*) {
            Fl::remove_fd(fd);
            if (Fl_Window* box = Fl::first_window()) box->do_callback();
        });
        const char byte = 1;
        EXPECT_EQ(write(wake[1], &byte, 1), 1);
    });
    showMessageBox("Couldn't create font", "Error", MessageIcon::Error);
    close(wake[0]);
    close(wake[1]);
    EXPECT_EQ(seenCaption, "Error");
    // Dismissed: gone from the screen at once, although nothing calls the
    // window system after it (the show draws through SDL).
    EXPECT_TRUE(lookWhileUp.shown);
    EXPECT_FALSE(testsupport::xServerShowsWindowTitled("Error"));
    // The program's class, so the desktop counts the box as the program's.
    EXPECT_EQ(lookWhileUp.instance, PROGRAM_WINDOW_CLASS);
    EXPECT_EQ(lookWhileUp.className, PROGRAM_WINDOW_CLASS);
    if (saved) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

TEST(MessageBox, AStopSignalEndsTheWaitOfAShownBox) {
    if (!displayOpens()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    std::string driver = saved ? saved : "";
    unsetenv("SDL_VIDEODRIVER");
    // SIGINT while the box waits for a click, as Ctrl-C in the terminal
    // during a start-up message: the box goes and the caller sees the signal.
    StopSignals signals;
    signals.catchSignals();
    static bool wasUp, closedByHand;
    wasUp = closedByHand = false;
    Fl::add_timeout(0.3, [](void*) {
        wasUp = Fl::first_window() != nullptr;
        raise(SIGINT);
    });
    // Should the signal be missed, the test closes the box instead of hanging.
    const auto closeByHand = [](void*) {
        if (Fl_Window* box = Fl::first_window()) {
            closedByHand = true;
            box->hide();
        }
    };
    Fl::add_timeout(5.0, closeByHand);
    // Its own caption: the other box tests may run beside it on the same X server.
    showMessageBox("Error loading light texture file!", "Start-up message", MessageIcon::Error);
    Fl::remove_timeout(closeByHand);
    EXPECT_TRUE(wasUp);
    EXPECT_FALSE(closedByHand);
    EXPECT_EQ(StopSignals::received(), SIGINT);
    EXPECT_FALSE(testsupport::xServerShowsWindowTitled("Start-up message"));
    signals.release();
    if (saved) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Sound init error: Sound init error text\n");
}

TEST(MessageBox, AHandlerTakesTheMessagesAndRepeatsAreShownOncePerRound) {
    static std::vector<std::string> seen;
    seen.clear();
    setMessageHandler([](const char* text, const char* caption, MessageIcon icon) {
        seen.push_back(std::string(caption) + "|" + text + (icon == MessageIcon::Error ? "|icon" : ""));
    });
    forgetShownMessages();
    showMessageOnce("Error loading light texture file!", "Error", MessageIcon::Error);
    showMessageOnce("Error loading light texture file!", "Error", MessageIcon::Error);
    showMessageOnce("Error loading bumpmap", "Error", MessageIcon::Error);
    showMessageBox("Couldn't create font", "Error", MessageIcon::Error);
    showMessageBox("Couldn't create font", "Error", MessageIcon::Error);  // plain boxes always show
    forgetShownMessages();
    showMessageOnce("Error loading light texture file!", "Error", MessageIcon::Error);  // a new start-up
    setMessageHandler(nullptr);
    const std::vector<std::string> expected = {
        "Error|Error loading light texture file!|icon",
        "Error|Error loading bumpmap|icon",
        "Error|Couldn't create font|icon",
        "Error|Couldn't create font|icon",
        "Error|Error loading light texture file!|icon",
    };
    EXPECT_EQ(seen, expected);
}

// While the dialog waits it measures Auto by starting the show unseen; what
// that start-up meets (here a missing texture) is shown in one box over the
// dialog, and the show started from it never stops for a box.
TEST(OptionsDialog, ProblemsFoundWhileItMeasuresAreShownInOneBox) {
    const std::string previous = dataFolder();
    const std::string copy = ::testing::TempDir() + "dialog_test_data";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(previous, copy);
    std::filesystem::remove(copy + "/2.zdf");
    setDataFolder(copy);
    std::vector<std::string> shown;
    static std::vector<std::string>* record;
    record = &shown;
    setMessageHandler([](const char* text, const char* caption, MessageIcon) {
        record->push_back(std::string(caption) + "|" + text);
    });
    RecordingDialog dlg;
    dlg.onInitDialog();
    // As doModal does once the dialog is up (the window is not shown here).
    dlg.window->show();
    ::testing::internal::CaptureStderr();
    dlg.measureAuto();
    ::testing::internal::GetCapturedStderr();
    dlg.window->hide();
    setMessageHandler(nullptr);
    setDataFolder(previous);
    std::filesystem::remove_all(copy);

    EXPECT_TRUE(dlg.calibrated);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error|Error loading texture\ntexture " + copy + "/2.zdf: file not found", 0), 0u)
        << shown[0];
    EXPECT_TRUE(takeKeptMessages().empty());
    EXPECT_EQ(messageDelivery(), MessageDelivery::Box);
}
