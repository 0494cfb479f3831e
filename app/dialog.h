// The start-up options dialog: resolution, "Windowed" and "Music"; "Start"
// runs the show inside the button handler, "Cancel" or the close box end the
// program without a show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "show/autosize.h"
#include "show/settings.h"

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class ProgramIcon;

class COrvanelIIDlg {
public:
    // How the modal dialog ended.
    static constexpr int RESULT_NONE = 0;  // still open
    static constexpr int RESULT_OK = 1;
    static constexpr int RESULT_CANCEL = 2;

    // Builds the window and its controls (nothing is shown yet). options are
    // the command line's; the dialog's choices replace resolution, windowed and music.
    explicit COrvanelIIDlg(const DemoOptions& options = DemoOptions());
    virtual ~COrvanelIIDlg();
    COrvanelIIDlg(const COrvanelIIDlg&) = delete;
    COrvanelIIDlg& operator=(const COrvanelIIDlg&) = delete;

    // Shows the dialog modally and returns once it has ended: RESULT_OK or RESULT_CANCEL.
    int doModal();
    // The dialog opens: icons, the choices kept from the last Start (else list
    // entry 0, music on), members into the controls.
    virtual bool onInitDialog();
    // Data exchange: controls into members when save is true, else members into controls.
    void updateData(bool save);
    // Controls into members, then the dialog ends with RESULT_OK.
    virtual void OnOK();
    // The dialog ends with RESULT_CANCEL (Cancel, the close box, Escape).
    virtual void OnCancel();
    // "Start": keeps the choices for the next time, hides the dialog, runs
    // the show with the members' choices and ends the dialog when the show is over.
    virtual void runDemo();
    // The options the show runs with: the command line's, with the members' choices.
    DemoOptions demoOptions() const;
    // Measures this machine for Auto while the dialog waits (once shown), then
    // shows Auto's choice and marks the listed sizes it expects below
    // AUTO_HEAVIEST_FPS in the heaviest scene. What the show's start-up
    // reports on the way is shown in one box.
    void measureAuto();
    // Auto's line and the marks for the members' choices (again when "Windowed" changes).
    void showAutoEstimates();

    // Dialog members.
    std::string resolution;  // text of the resolution list
    int windowed = 0;        // "Windowed" ticked
    int music = 0;           // "Music" ticked; set when the dialog opens

    // Controls and window.
    Fl_Double_Window* window = nullptr;
    Fl_Choice* resolutionList = nullptr;
    Fl_Check_Button* windowedBox = nullptr;
    Fl_Check_Button* musicBox = nullptr;
    Fl_Button* startButton = nullptr;
    Fl_Button* cancelButton = nullptr;
    Fl_Box* autoLine = nullptr;  // Auto's choice and its expected rates

    int result = RESULT_NONE;
    // Runs the show (startShow by default); returns its exit status.
    std::function<int(const DemoOptions&)> showRunner;
    int showStatus = 0;  // what the show returned; 0 when it did not run
    // Where the choices are kept (dialogChoicesFile); empty: not kept.
    std::string choicesPath;
    // Auto is measured when the dialog is shown (tests may turn it off).
    bool calibrateAuto = true;
    bool calibrated = false;  // calibration holds the measurement
    Calibration calibration;
    AutoDisplay autoTarget;  // the display it was measured for

private:
    DemoOptions commandLine;
    std::unique_ptr<ProgramIcon> largeIcon;
    std::unique_ptr<ProgramIcon> smallIcon;
    std::vector<std::string> entries;  // the resolution list's entries unmarked
};
