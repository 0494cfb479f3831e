// What a user is told: every message box also goes to the terminal, once;
// a data file's message names the file's role beside its path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fileerror.h"
#include "platform/messagebox.h"

namespace {

// Every box the handler receives, as "caption|text", in the order shown; it lives at namespace
// scope, so each test clears it before use.
std::vector<std::string> boxes;

// The handler ignores the icon, so only the caption and the text take part in the comparisons.
void recordBox(const char* text, const char* caption, MessageIcon) {
    boxes.push_back(std::string(caption) + "|" + text);
}

}  // namespace

TEST(Messages, EveryBoxIsWrittenToStandardErrorOnce) {
    boxes.clear();
    setMessageHandler(recordBox);
    // Clears the record of messages already shown once, so texts from another test do not suppress
    // the ones shown here.
    forgetShownMessages();
    ::testing::internal::CaptureStderr();
    showMessageBox("File not found\nmusic data/9.zdf: file not found", "Error", MessageIcon::None);
    showMessageOnce("Error loading texture\ntexture data/1.zdf: file is truncated", "Error", MessageIcon::Error);
    // The same text a second time: the expectations below list it once, both on the terminal and
    // at the handler.
    showMessageOnce("Error loading texture\ntexture data/1.zdf: file is truncated", "Error", MessageIcon::Error);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The handler is reset straight after the calls and before any check, so later tests do not
    // start with it installed.
    setMessageHandler(nullptr);
    // The terminal gets "caption: text" and a line break for each box shown; the box with
    // MessageIcon::None is printed in the same form as the one with an icon.
    EXPECT_EQ(printed,
              "Error: File not found\nmusic data/9.zdf: file not found\n"
              "Error: Error loading texture\ntexture data/1.zdf: file is truncated\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error|File not found\nmusic data/9.zdf: file not found",
                                               "Error|Error loading texture\ntexture data/1.zdf: file is truncated"}));
}

// While messages are held nothing reaches the terminal or the handler; after
// that they do again, and a held text is not counted as shown.
TEST(Messages, HeldMessagesAreDropped) {
    boxes.clear();
    setMessageHandler(recordBox);
    forgetShownMessages();
    ::testing::internal::CaptureStderr();
    // While held, neither the plain box nor the once-only box may reach the terminal or recordBox.
    holdMessages(true);
    showMessageBox("Couldn't create font", "Error", MessageIcon::Error);
    showMessageOnce("Error loading texture", "Error", MessageIcon::Error);
    holdMessages(false);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(boxes.empty());
    // This text was held earlier; it reaches the handler now, so the held call did not mark it as
    // shown.
    showMessageOnce("Error loading texture", "Error", MessageIcon::Error);
    setMessageHandler(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error|Error loading texture"}));
}

TEST(Messages, ADataFilesMessageNamesItsRoleAndPath) {
    const struct {
        const char* firstLine;
        const char* role;
        const char* path;
        // With an empty cause the text ends after the path, with no colon, as the "Unknown error"
        // case shows.
        const char* cause;  // empty: none
        const char* text;
    } cases[] = {
        {"Error loading texture", ROLE_TEXTURE, "data/1.zdf", CAUSE_NOT_FOUND,
         "Error loading texture\ntexture data/1.zdf: file not found"},
        // The sound layer's texts end in a line break of their own.
        {"File not found\n", ROLE_MUSIC, "data/9.zdf", CAUSE_NOT_FOUND,
         "File not found\nmusic data/9.zdf: file not found"},
        {"Unknown error\n", ROLE_MUSIC, "data/9.zdf", "", "Unknown error\nmusic data/9.zdf"},
        {"Error loading bumpmap", ROLE_HEIGHT_MAP, "/opt/show/4.zdf", CAUSE_TRUNCATED,
         "Error loading bumpmap\nheight map /opt/show/4.zdf: file is truncated"},
        {"Error reading file 'data/10.zdf'", ROLE_CAMERA_PATH, "data/10.zdf", "line 3: not a number",
         "Error reading file 'data/10.zdf'\ncamera path data/10.zdf: line 3: not a number"},
        {"Error loading light texture file!", ROLE_FLARE_IMAGE, "data/7.zdf", "permission denied",
         "Error loading light texture file!\nflare image data/7.zdf: permission denied"},
        {"Couldn't create font", ROLE_FONT, "data/8.zdf", CAUSE_OUT_OF_MEMORY,
         "Couldn't create font\nfont data/8.zdf: out of memory"},
    };
    for (const auto& c : cases) {
        FileError error;
        error.report(c.cause);
        // A first line that already ends in a line break gets no second one: "File not found\n"
        // with music and data/9.zdf gives "File not found\nmusic data/9.zdf: file not found".
        EXPECT_EQ(fileMessage(c.firstLine, c.role, c.path, error), c.text);
    }
}
