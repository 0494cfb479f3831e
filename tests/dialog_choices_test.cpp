// The options dialog's kept choices: the file written and read back, what a
// damaged or foreign file gives, and the dialog opening with them and
// keeping them when Start is pressed.
#include <gtest/gtest.h>

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialog.h"
#include "app/dialog_choices.h"

namespace {

// Gives each test a path of its own under the test temporary folder, makes its parent folders and
// deletes any file left there by an earlier run, so every test starts with no file at that path.
std::string scratchFile(const char* name) {
    const std::string path = ::testing::TempDir() + "dialog_choices_test/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::remove(path.c_str());
    return path;
}

// Binary mode keeps carriage returns and embedded NUL bytes as given, and the temporary stream is
// closed at the end of the statement, before anything reads the file.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Compares the three fields separately, so a failure names the field that differs.
void expectChoices(const DialogChoices& got, const DialogChoices& want) {
    EXPECT_EQ(got.resolution, want.resolution);
    EXPECT_EQ(got.windowed, want.windowed);
    EXPECT_EQ(got.music, want.music);
}

// A dialog that keeps its choices at path and records its show instead of running it.
struct KeepingDialog : COrvanelIIDlg {
    // Points the dialog's kept choices at path and replaces the show with a recorder returning 0,
    // so Start runs no show.
    explicit KeepingDialog(const std::string& path) {
        choicesPath = path;
        showRunner = [this](const DemoOptions& o) {
            shown = o;
            return 0;
        };
    }
    // Holds the options of the last recorded Start; it stays default-constructed while Start is
    // not pressed.
    DemoOptions shown;
};

}  // namespace

TEST(DialogChoices, TheFileIsUnderTheConfigFolder) {
    const std::string file = dialogChoicesFile();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The environment variable comes from the tests' own setup; without it the expected path
    // cannot be built.
    ASSERT_NE(config, nullptr) << "the tests' own config folder (tests/headless.cpp)";
    EXPECT_EQ(file, std::string(config) + "/orvanel2/settings");
}

TEST(DialogChoices, WhatIsWrittenIsReadBack) {
    const DialogChoices cases[] = {
        {"Auto", false, true},
        {"640x480", true, false},
        {"1920x1080", true, true},
        {"", false, false},
    };
    // In a folder that does not exist yet: it is made.
    const std::string path = scratchFile("new/folder/settings");
    // scratchFile made the folders, so they are removed again to make writeDialogChoices create
    // the nested path itself.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    for (const DialogChoices& c : cases) {
        SCOPED_TRACE(c.resolution);
        std::string cause;
        ASSERT_TRUE(writeDialogChoices(path, c, cause)) << cause;
        expectChoices(readDialogChoices(path), c);
    }
    // After the writes, no file with the ".new" suffix may be left beside the settings.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // A folder that cannot be made: false, with the reason.
    const std::string blocker = scratchFile("blocker");
    // A regular file stands where the folder would be, so creating the folder for blocker +
    // "/settings" fails.
    writeText(blocker, "x");
    std::string cause;
    EXPECT_FALSE(writeDialogChoices(blocker + "/settings", cases[1], cause));
    EXPECT_FALSE(cause.empty());
}

TEST(DialogChoices, DamagedAndForeignContentLeavesTheDefaults) {
    // The array holds embedded NUL bytes, so its length comes from sizeof minus the one
    // terminating NUL, not from strlen.
    static const char BINARY[] = "\0\xff\x7f=\x01\n\xfe=resolution\n";
    const DialogChoices defaults;
    // Each case gives a trace name, the raw file text, and the choices expected. The overlong line
    // drops only the resolution while music=0 is still read. With repeated keys the last one wins:
    // windowed=0 matches the defaults.
    const struct {
        const char* name;
        std::string text;
        DialogChoices want;
    } cases[] = {
        {"empty", "", defaults},
        {"binary", std::string(BINARY, sizeof BINARY - 1), defaults},
        {"all three", "resolution=800x600\nwindowed=1\nmusic=0\n", {"800x600", true, false}},
        {"unknown keys and lines without '='",
         "colour=blue\nresolution=800x600\nwindowed\n=1\nfull=1\n",
         {"800x600", false, true}},
        {"values not understood", "windowed=maybe\nmusic=yes\nresolution=\n", defaults},
        {"spaces, carriage returns, no last line end",
         "  resolution = 640x480 \r\nmusic =0",
         {"640x480", false, false}},
        {"comments", "# resolution=640x480\nwindowed=1\n", {"", true, true}},
        {"control characters in the resolution", "resolution=640\x01x480\n", defaults},
        {"a line far too long", "resolution=" + std::string(5000, '9') + "\nmusic=0\n", {"", false, false}},
        {"the last of repeated keys", "windowed=1\nwindowed=0\n", defaults},
    };
    const std::string path = scratchFile("settings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, c.text);
        expectChoices(readDialogChoices(path), c.want);
    }
    std::remove(path.c_str());
    // A missing file and an empty path both give the defaults.
    expectChoices(readDialogChoices(path), defaults);  // missing
    expectChoices(readDialogChoices(""), defaults);    // no home folder known
}

// Only a resolution that matches a list entry whole is selected. "1280" is a prefix of listed
// sizes, yet it falls back to "Auto", while the two boxes still take their kept or default values.
TEST(DialogChoices, TheDialogOpensWithTheKeptChoicesAndAListedSizeOnly) {
    const struct {
        const char* name;
        std::string text;
        const char* entry;  // selected in the list
        int windowed, music;
    } cases[] = {
        {"kept", "resolution=640x480\nwindowed=1\nmusic=0\n", "640x480", 1, 0},
        {"a wide screen", "resolution=1920x1080\n", "1920x1080", 0, 1},
        {"a size no longer listed", "resolution=2000x1500\nwindowed=1\n", "Auto", 1, 1},
        {"not a size", "resolution=big\n", "Auto", 0, 1},
        {"a prefix of a listed size", "resolution=1280\n", "Auto", 0, 1},
        {"damaged", std::string("\xff\xfe\0\0", 4), "Auto", 0, 1},
    };
    const std::string path = scratchFile("settings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, c.text);
        KeepingDialog dlg(path);
        EXPECT_TRUE(dlg.onInitDialog());
        EXPECT_STREQ(dlg.resolutionList->text(), c.entry);
        EXPECT_EQ(dlg.windowedBox->value(), c.windowed);
        EXPECT_EQ(dlg.musicBox->value(), c.music);
    }
}

TEST(DialogChoices, StartKeepsTheChoicesForTheNextDialog) {
    const std::string path = scratchFile("kept/settings");
    {
        KeepingDialog first(path);
        first.onInitDialog();
        EXPECT_STREQ(first.resolutionList->text(), "Auto");  // nothing kept yet
        // Entry 3 is "640x480" (after "Auto", "320x240" and "512x384").
        first.resolutionList->value(3);
        first.windowedBox->value(1);
        first.musicBox->value(0);
        // Start records the show through showRunner and writes the choices to path. The file is
        // read only after the dialog's scope ends.
        first.startButton->do_callback();
        EXPECT_EQ(sizeText(first.shown.size), "640x480");
    }
    expectChoices(readDialogChoices(path), {"640x480", true, false});

    KeepingDialog second(path);
    second.onInitDialog();
    EXPECT_STREQ(second.resolutionList->text(), "640x480");
    EXPECT_EQ(second.windowedBox->value(), 1);
    EXPECT_EQ(second.musicBox->value(), 0);

    // Cancel keeps nothing.
    second.resolutionList->value(0);
    // The list was set back to "Auto", but Cancel writes nothing, so the file keeps the first
    // dialog's choices.
    second.cancelButton->do_callback();
    expectChoices(readDialogChoices(path), {"640x480", true, false});

    // Where nothing can be written the show still starts, and standard error says why.
    const std::string blocker = scratchFile("blocked");
    writeText(blocker, "a file where the folder should be");
    KeepingDialog blocked(blocker + "/settings");
    blocked.onInitDialog();
    ::testing::internal::CaptureStderr();
    blocked.startButton->do_callback();
    const std::string told = ::testing::internal::GetCapturedStderr();
    // rfind at position 0 returns 0 only when the captured text begins with this prefix.
    EXPECT_EQ(told.rfind("orvanel2: the dialog's choices were not kept: ", 0), 0u) << told;
    // A failed write still ends the dialog with RESULT_OK.
    EXPECT_EQ(blocked.result, COrvanelIIDlg::RESULT_OK);
}
