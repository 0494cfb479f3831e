// Problems that must not stop a show running by itself: messages kept for one
// box or for the picture, the notices' time on the picture and their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "show/notices.h"

namespace {

// One box the handler was asked to show, with its text and caption copied into strings so they can
// still be compared after the call returns.
struct Box {
    std::string text, caption;
    MessageIcon icon;
};
// Global so that the plain function recordBox can reach it. It is cleared in SetUp and, inside a
// test, before each phase that counts boxes.
std::vector<Box> boxes;
// Installed as the message handler. It appends in call order, so boxes[0] is the first box shown.
void recordBox(const char* text, const char* caption, MessageIcon icon) { boxes.push_back({text, caption, icon}); }

// Boxes go to the recorder; the delivery is put back afterwards.
class MessageDeliveryTest : public ::testing::Test {
protected:
    // Each test starts with no recorded boxes and no kept messages. Without the reset of shown
    // messages, a text already passed to showMessageOnce in an earlier test could be dropped here.
    void SetUp() override {
        boxes.clear();
        // Called only to empty the store; the returned messages are thrown away.
        takeKeptMessages();
        forgetShownMessages();
        setMessageHandler(recordBox);
        ::testing::internal::CaptureStderr();
    }
    // Leaves Box delivery and no handler behind, so the TEST cases below and later suites see the
    // default again.
    void TearDown() override {
        printed = ::testing::internal::GetCapturedStderr();
        setMessageHandler(nullptr);
        setMessageDelivery(MessageDelivery::Box);
        // Drains anything a failed expectation left kept, so it cannot reach the next test.
        takeKeptMessages();
    }
    // The stderr written during the test. The fatal test reads stderr itself and restarts the
    // capture, so that TearDown still has a capture to end.
    std::string printed;
};

}  // namespace

TEST_F(MessageDeliveryTest, NoticesAreKeptForTheShowAndNeverBoxed) {
    setMessageDelivery(MessageDelivery::Notice);
    showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
    showMessageOnce("Error loading texture", "Error", MessageIcon::Error);
    showMessageOnce("Error loading texture", "Error", MessageIcon::Error);
    EXPECT_TRUE(boxes.empty());
    const std::vector<KeptMessage> kept = takeKeptMessages();
    // Two, not three: the second identical showMessageOnce call is not kept again.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].caption, "Sound init error");
    EXPECT_EQ(kept[1].text, "Error loading texture");
    EXPECT_EQ(kept[1].icon, MessageIcon::Error);
    // Taking the messages empties the store, so a second call gets nothing.
    EXPECT_TRUE(takeKeptMessages().empty()) << "taken once";
}

TEST_F(MessageDeliveryTest, GatheredMessagesMakeOneBox) {
    setMessageDelivery(MessageDelivery::Gather);
    // With nothing gathered, no empty box appears.
    showGatheredMessages();
    EXPECT_TRUE(boxes.empty()) << "nothing gathered, no box";

    // One message keeps its own caption and icon.
    showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
    // A single gathered message is boxed as it is, with no "caption: " prefix.
    showGatheredMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Sound init error");
    EXPECT_EQ(boxes[0].text, "Sound init error text");

    // Three damaged files: one box naming each under its caption.
    boxes.clear();
    showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
    showMessageOnce("Error loading texture\ntexture data/1.zdf: file not found", "Error", MessageIcon::Error);
    showMessageOnce("Error loading bumpmap\nheight map data/4.zdf: file not found", "Error", MessageIcon::Error);
    showGatheredMessages();
    ASSERT_EQ(boxes.size(), 1u);
    // With several messages, each becomes "caption: text", in call order, joined by a blank line;
    // the line breaks inside a text are kept.
    EXPECT_EQ(boxes[0].text,
              "Sound init error: Sound init error text\n\n"
              "Error: Error loading texture\ntexture data/1.zdf: file not found\n\n"
              "Error: Error loading bumpmap\nheight map data/4.zdf: file not found");
    // Error is expected here even though the first message had no icon.
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(takeKeptMessages().empty());
}

TEST_F(MessageDeliveryTest, AFatalProblemSaysTheProgramEndsAndComesAfterWhatWasKept) {
    // The ending is appended to the message text, and the expected strings are built from it.
    const std::string fatal =
        std::string("Couldn't create font\nfont data/8.zdf: file not found") + FATAL_MESSAGE_ENDING;
    // Boxed at once (with what was kept before it), whether the show would box or draw notices.
    for (MessageDelivery d : {MessageDelivery::Box, MessageDelivery::Notice}) {
        boxes.clear();
        setMessageDelivery(d);
        // Only the Notice pass keeps an earlier message. In Box mode that message would get a box
        // of its own and the count would be two.
        if (d != MessageDelivery::Box) showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
        showFatalMessage("Couldn't create font\nfont data/8.zdf: file not found", "Error");
        ASSERT_EQ(boxes.size(), 1u) << static_cast<int>(d);
        EXPECT_EQ(boxes[0].text,
                  d == MessageDelivery::Box ? fatal : "Sound init error: Sound init error text\n\nError: " + fatal);
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        EXPECT_TRUE(takeKeptMessages().empty());
    }
    // Gathered like the others, for the one box.
    boxes.clear();
    setMessageDelivery(MessageDelivery::Gather);
    showMessageBox("Sound init error text", "Sound init error", MessageIcon::None);
    showFatalMessage("Couldn't create font\nfont data/8.zdf: file not found", "Error");
    // Under Gather even a fatal message waits for showGatheredMessages.
    EXPECT_TRUE(boxes.empty());
    showGatheredMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sound init error: Sound init error text\n\nError: " + fatal);

    setMessageDelivery(MessageDelivery::Box);
    // Reading ends the capture; it is started again on the next line for TearDown.
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Error: " + fatal + "\n"), std::string::npos) << out;
    ::testing::internal::CaptureStderr();
}

TEST(NoticeBoard, ANoticeStaysItsTimeAndFadesAtTheEnd) {
    NoticeBoard board;
    // An empty text adds nothing, so the board stays empty.
    board.add("", 0.0);
    EXPECT_TRUE(board.empty());
    board.add("first", 1000.0);
    board.add("second", 3000.0);
    // For each time: the texts shown, oldest first, and the alpha of the first. At SHOW_MS minus
    // half of FADE_MS after it was added, "first" is half faded (alpha 0.5); at exactly SHOW_MS it
    // is gone.
    const struct {
        double at;
        std::vector<std::string> texts;
        float firstAlpha;
    } cases[] = {
        {1000.0, {"first", "second"}, 1.0f},  // "second" not due yet still shows whole
        {4000.0, {"first", "second"}, 1.0f},
        {1000.0 + NoticeBoard::SHOW_MS - NoticeBoard::FADE_MS / 2, {"first", "second"}, 0.5f},
        {1000.0 + NoticeBoard::SHOW_MS, {"second"}, 1.0f},
        {3000.0 + NoticeBoard::SHOW_MS, {}, 0.0f},
    };
    for (const auto& c : cases) {
        const std::vector<NoticeBoard::Shown> shown = board.shown(c.at);
        std::vector<std::string> texts;
        for (const auto& s : shown) texts.push_back(s.text);
        EXPECT_EQ(texts, c.texts) << c.at;
        if (!shown.empty()) {
            EXPECT_FLOAT_EQ(shown[0].alpha, c.firstAlpha) << c.at;
        }
    }
    // The last shown() call, after both notices ended, removed them from the board.
    EXPECT_TRUE(board.empty());
}

TEST(NoticeBoard, OnlyTheNewestFewAreShown) {
    NoticeBoard board;
    // The loop index is also the time added, in ms, so all of them are still showing at 10.
    for (int i = 0; i < NoticeBoard::MAX_SHOWN + 2; ++i) board.add(std::to_string(i), i);
    const std::vector<NoticeBoard::Shown> shown = board.shown(10.0);
    ASSERT_EQ(static_cast<int>(shown.size()), NoticeBoard::MAX_SHOWN);
    // The two oldest, "0" and "1", are left out; the shown list runs from oldest to newest.
    EXPECT_EQ(shown.front().text, "2");
    EXPECT_EQ(shown.back().text, std::to_string(NoticeBoard::MAX_SHOWN + 1));
}

TEST(Notices, TextIsWrappedAtItsBreaksThenBetweenWords) {
    // wrapText measures with the function it is given; here the width of a line is its number of
    // bytes.
    const auto chars = [](const std::string& s) { return static_cast<int>(s.size()); };
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", 20, {"short"}},
        {"one two three", 7, {"one two", "three"}},
        {"first line\nsecond", 40, {"first line", "second"}},
        {"a\n\nb", 40, {"a", "", "b"}},                  // a blank line between paragraphs stays
        {"ends in a break\n", 40, {"ends in a break"}},  // no empty last line
        {"averyveryverylongword x", 5, {"averyveryverylongword", "x"}},
        {"two  spaces", 40, {"two spaces"}},
    };
    // A word wider than the line stays whole on a line of its own, and a run of spaces becomes a
    // single space.
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, c.width, chars), c.lines) << c.text;
}
