/*
 * Tests the command-line parser that fills DemoOptions, plus the settings helpers for the view
 * span and the dialog's size list. Each case builds a fresh DemoOptions and calls parseOptions
 * through `parse`. It then checks the ParseResult (Run, Error or Exit), the fields that were set,
 * and the text written to `out` or `err`. The cases cover the defaults, the spaced and "=" forms
 * of each option, the numeric ranges, which modes may be combined, and the "auto" size. The
 * settings tests check that the offered sizes keep a span of 1.0 and that other sizes stretch the
 * span to their aspect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "geometry/cameraview.h"
#include "show/settings.h"

namespace {

// Takes the list by value, so putting the program name in front as argv[0] leaves the caller's
// vector as written; the options then start at the second word, as in a real argv.
ParseResult parse(std::vector<const char*> args, DemoOptions& o, std::string& out, std::string& err) {
    args.insert(args.begin(), "orvanel2");
    return parseOptions(static_cast<int>(args.size()), args.data(), o, out, err);
}

// The size the options ask for, as the command line writes it.
std::string resolutionOf(const DemoOptions& o) { return o.autoSize ? "auto" : sizeText(o.size); }

}  // namespace

// Parsing no options at all still gives Run, so each field checked here is the default that both
// the dialog and a plain start begin from.
TEST(Options, DefaultsMatchTheDialog) {
    DemoOptions o;
    std::string out, err;
    EXPECT_EQ(parse({}, o, out, err), ParseResult::Run);
    EXPECT_EQ(resolutionOf(o), "320x240");
    EXPECT_FALSE(o.windowed);
    EXPECT_TRUE(o.music);
    EXPECT_TRUE(o.showDialog);
    EXPECT_EQ(o.startMs, 0);
    EXPECT_FALSE(o.screenshot);
    EXPECT_EQ(o.threads, 0);  // one per online processor
    EXPECT_EQ(o.windowScale, 1);
    EXPECT_FALSE(o.loop);
    EXPECT_FALSE(o.fpsCounter);
    EXPECT_EQ(o.dataFolder, "");
}

// Three separate parses cover every flag. The second shows that of --windowed and --fullscreen the
// later one wins, and that --screenshot takes two words: the time in ms, then the path.
TEST(Options, ReadsEveryOption) {
    DemoOptions o;
    std::string out, err;
    EXPECT_EQ(
        parse({"--resolution", "1152x864", "--windowed", "--no-music", "--no-dialog", "--start", "41000"}, o, out, err),
        ParseResult::Run);
    EXPECT_EQ(resolutionOf(o), "1152x864");
    EXPECT_TRUE(o.windowed);
    EXPECT_FALSE(o.music);
    EXPECT_FALSE(o.showDialog);
    EXPECT_EQ(o.startMs, 41000);

    DemoOptions s;
    EXPECT_EQ(parse({"--windowed", "--fullscreen", "--screenshot", "5000", "/tmp/x.png"}, s, out, err),
              ParseResult::Run);
    EXPECT_FALSE(s.windowed);
    EXPECT_TRUE(s.screenshot);
    EXPECT_EQ(s.screenshotMs, 5000);
    EXPECT_EQ(s.screenshotPath, "/tmp/x.png");

    DemoOptions v;
    // A folder name with a space arrives as one argv word and must be kept whole.
    EXPECT_EQ(parse({"--scale", "3", "--loop", "--fps-counter", "--data", "/opt/show data"}, v, out, err),
              ParseResult::Run);
    EXPECT_EQ(v.windowScale, 3);
    EXPECT_TRUE(v.loop);
    EXPECT_TRUE(v.fpsCounter);
    EXPECT_EQ(v.dataFolder, "/opt/show data");
}

// With --screenshot, only the time may follow the "="; the path still comes as the next word.
TEST(Options, ValuesMayFollowAnEqualsSign) {
    DemoOptions o;
    std::string out, err;
    EXPECT_EQ(parse({"--resolution=640x480", "--start=81000", "--screenshot=5000", "/tmp/x.png"}, o, out, err),
              ParseResult::Run);
    EXPECT_EQ(resolutionOf(o), "640x480");
    EXPECT_EQ(o.startMs, 81000);
    EXPECT_TRUE(o.screenshot);
    EXPECT_EQ(o.screenshotMs, 5000);
    EXPECT_EQ(o.screenshotPath, "/tmp/x.png");

    DemoOptions v;
    EXPECT_EQ(parse({"--scale=8", "--data=../share/orvanel2"}, v, out, err), ParseResult::Run);
    EXPECT_EQ(v.windowScale, 8);
    EXPECT_EQ(v.dataFolder, "../share/orvanel2");

    // A second parse in the same process starts from the first word again.
    DemoOptions again;
    EXPECT_EQ(parse({"--windowed"}, again, out, err), ParseResult::Run);
    EXPECT_TRUE(again.windowed);
}

// A size passes only if sizeText prints it back as exactly the same text. This holds for every
// offered size and for other even sizes from 160x120 up to 7680x4320.
TEST(Options, AcceptsAnyEvenSizeWithinTheLimits) {
    std::vector<std::string> accepted;
    for (PictureSize size : RESOLUTIONS) accepted.push_back(sizeText(size));
    for (const char* r : {"1920x1080", "1366x768", "3840x2160", "2560x1080", "160x120", "7680x4320", "1280x720"})
        accepted.push_back(r);
    for (const std::string& r : accepted) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse({"--resolution", r.c_str()}, o, out, err), ParseResult::Run) << r;
        EXPECT_EQ(resolutionOf(o), r);
    }
    // Refused sizes: an odd width or height (641, 481), one step past either limit (158, 118,
    // 7682, 4322), an uppercase X, spaces, signs, leading zeros, an exponent, a third part and a
    // number too large to hold.
    const char* refused[] = {"100x100",    "640x481",  "641x480",  "158x120",   "160x118", "7682x4320",
                             "7680x4322",  "640X480",  "640x480 ", " 640x480",  "x",       "",
                             "1280x1024x", "+640x480", "640x-480", "0640x0480", "1e3x800", "99999999999x2"};
    for (const char* r : refused) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse({"--resolution", r}, o, out, err), ParseResult::Error) << r;
        EXPECT_NE(err.find("resolution"), std::string::npos) << err;
        // A refused size leaves the default 320x240 in place, so a failed parse does not store
        // part of a value.
        EXPECT_EQ(resolutionOf(o), "320x240");
    }
}

// --threads is read alongside the dialog, --no-dialog, screenshot and benchmark modes. Together
// with the refusals below, the accepted range is 1 to 64.
TEST(Options, ThreadsGoWithEveryMode) {
    struct Case {
        std::vector<const char*> args;
        int threads;
    };
    const Case cases[] = {
        {{"--threads", "1"}, 1},
        {{"--threads=64", "--no-dialog"}, 64},
        {{"--screenshot", "5000", "/tmp/x.png", "--threads", "3"}, 3},
        {{"--benchmark", "--threads", "2"}, 2},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse(c.args, o, out, err), ParseResult::Run) << err;
        EXPECT_EQ(o.threads, c.threads);
    }
}

// Each of these must fail with a message: a missing value, a negative, suffixed or overflowing
// number, a screenshot with one word, an unknown option, a bare word, a word after a flag, an
// empty value after "=", threads 0 or 65, scale 0 or 9 (1 to 8 pass), and "=" on a flag that takes
// no value.
TEST(Options, RefusesMalformedCommandLines) {
    const std::vector<std::vector<const char*>> cases = {
        {"--resolution"},
        {"--start"},
        {"--start", "-5"},
        {"--start", "12ms"},
        {"--start", "99999999999"},
        {"--screenshot", "100"},
        {"--screenshot", "x", "a.png"},
        {"--bogus"},
        {"640x480"},
        {"--windowed", "extra"},
        {"--start="},
        {"--resolution=640x480x"},
        {"--threads"},
        {"--threads", "0"},
        {"--threads", "65"},
        {"--threads", "two"},
        {"--threads", "-1"},
        {"--scale", "0"},
        {"--scale", "9"},
        {"--scale", "2x"},
        {"--scale"},
        {"--data"},
        {"--data="},
        {"--loop=yes"},
    };
    for (const auto& c : cases) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse(c, o, out, err), ParseResult::Error) << c[0];
        EXPECT_FALSE(err.empty());
    }
}

// Capture defaults: the whole show from 0 to 240000 ms, at 60 frames per second, not lossless.
TEST(Options, ReadsTheCaptureOptions) {
    DemoOptions o;
    std::string out, err;
    EXPECT_EQ(parse({"--capture", "show.mkv"}, o, out, err), ParseResult::Run);
    EXPECT_EQ(o.capturePath, "show.mkv");
    EXPECT_EQ(o.startMs, 0);
    EXPECT_EQ(o.endMs, 240000);
    EXPECT_EQ(o.captureFps, 60);
    EXPECT_FALSE(o.lossless);

    DemoOptions c;
    // Spaced and "=" forms are mixed here. A path ending in "/" is kept as written.
    EXPECT_EQ(parse({"--capture=frames/", "--start", "41000", "--end=78000", "--fps", "240", "--lossless", "--no-music",
                     "--resolution", "640x480"},
                    c, out, err),
              ParseResult::Run)
        << err;
    EXPECT_EQ(c.capturePath, "frames/");
    EXPECT_EQ(c.startMs, 41000);
    EXPECT_EQ(c.endMs, 78000);
    EXPECT_EQ(c.captureFps, 240);
    EXPECT_TRUE(c.lossless);
    EXPECT_FALSE(c.music);
}

// The error text is compared in full. The message is built from a fixed prefix, the refused value
// in quotes and a newline, so "--start 240000" gives the prefix followed by '240000' and a line
// break.
TEST(Options, TheStartLiesWithinTheShowAndTheFrameRateLimitWithinItsRange) {
    const std::string pastTheEnd =
        "orvanel2: --start lies past the end of the show; give 0 to 239999 milliseconds, not ";
    const std::string badRate = "orvanel2: --max-fps needs a number of frames per second from 0 to 1000, not ";
    const struct {
        std::vector<const char*> args;
        int startMs, maxFps;  // read when err is empty
        std::string err;
    } cases[] = {
        {{"--start", "239999"}, 239999, FPS_OF_DISPLAY, ""},
        {{"--start", "240000"}, 0, 0, pastTheEnd + "'240000'\n"},
        {{"--start=300000"}, 0, 0, pastTheEnd + "'300000'\n"},
        {{"--max-fps", "0"}, 0, 0, ""},
        {{"--max-fps=30", "--loop"}, 0, 30, ""},
        {{"--max-fps", "1000"}, 0, 1000, ""},
        {{"--max-fps", "1001"}, 0, 0, badRate + "'1001'\n"},
        {{"--max-fps", "-1"}, 0, 0, badRate + "'-1'\n"},
        {{"--max-fps", "60Hz"}, 0, 0, badRate + "'60Hz'\n"},
    };
    for (const auto& c : cases) {
        DemoOptions o;
        std::string out, err;
        const ParseResult result = parse(c.args, o, out, err);
        EXPECT_EQ(err, c.err) << c.args[0];
        // When an error is expected, only the result is checked; the fields of `o` are not.
        if (!c.err.empty()) {
            EXPECT_EQ(result, ParseResult::Error) << c.args[0];
            continue;
        }
        EXPECT_EQ(result, ParseResult::Run) << c.args[0];
        EXPECT_EQ(o.startMs, c.startMs) << c.args[0];
        EXPECT_EQ(o.maxFps, c.maxFps) << c.args[0];
    }
}

// Capture refusals: fps outside 1 to 240, a negative end, an end at or before the start, an empty
// or missing path, --end, --fps or --lossless without --capture, and capture combined with a
// screenshot or a benchmark.
TEST(Options, RefusesCaptureOptionsThatCannotWork) {
    const std::vector<std::vector<const char*>> cases = {
        {"--capture", "a.mkv", "--fps", "0"},
        {"--capture", "a.mkv", "--fps", "241"},
        {"--capture", "a.mkv", "--fps", "30fps"},
        {"--capture", "a.mkv", "--end", "-1"},
        {"--capture", "a.mkv", "--start", "5000", "--end", "5000"},  // nothing to record
        {"--capture", "a.mkv", "--start", "6000", "--end", "5000"},
        {"--capture="},
        {"--capture"},
        {"--end", "1000"},  // the capture's own options need the capture
        {"--fps", "30"},
        {"--lossless"},
        {"--capture", "a.mkv", "--screenshot", "100", "a.png"},
        {"--capture", "a.mkv", "--benchmark"},
    };
    for (const auto& c : cases) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse(c, o, out, err), ParseResult::Error) << c[0] << " " << (c.size() > 2 ? c[2] : "");
        EXPECT_FALSE(err.empty());
    }
}

// Help and version both return Exit. The help text must name the options and the keys "Page Down"
// and "Space".
TEST(Options, HelpAndVersionExit) {
    DemoOptions o;
    std::string out, err;
    EXPECT_EQ(parse({"--help"}, o, out, err), ParseResult::Exit);
    for (const char* option : {"--screenshot", "--scale", "--loop", "--fps-counter", "--data", "Page Down", "Space",
                               "--capture FILE", "--end MS", "--fps N", "--lossless", "--max-fps N"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    // Cleared so that the version check cannot pass on text left over from the help output.
    out.clear();
    EXPECT_EQ(parse({"--version"}, o, out, err), ParseResult::Exit);
    EXPECT_NE(out.find("Orvanel II"), std::string::npos);
}

// The offered sizes keep the view they always had; any other size widens the
// horizontal span to its aspect, so 2560x2048 frames exactly like 1280x1024.
TEST(Settings, HorizontalViewSpanFollowsTheAspectOutsideTheOfferedSizes) {
    // Each offered size keeps a span of exactly 1.0, whatever its aspect.
    for (PictureSize size : RESOLUTIONS) EXPECT_EQ(horizontalViewSpan(size), 1.0f) << sizeText(size);
    // 2560x2048 is not offered but has the 5:4 aspect of 1280x1024. 0.8 x 2560 / 2048 = 0.8 x 1.25
    // = 1.0, so it matches exactly.
    EXPECT_EQ(horizontalViewSpan({2560, 2048}), 1.0f);
    EXPECT_FLOAT_EQ(horizontalViewSpan({1920, 1080}), 0.8f * 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(horizontalViewSpan({2560, 1080}), 0.8f * 2560.0f / 1080.0f);
    // A portrait size narrows the span: 0.8 x 1024 / 1280 = 0.64.
    EXPECT_FLOAT_EQ(horizontalViewSpan({1024, 1280}), 0.8f * 1024.0f / 1280.0f);

    // The ray through pixel (x, y) at 1280x1024 must equal, bit for bit, the ray through (2x, 2y)
    // at 2560x2048. The grid is sampled every 64 pixels, including the far edges.
    CameraView small, large;
    small.configure(1280, 1024, VIEW_SCALE, horizontalViewSpan({1280, 1024}));
    large.configure(2560, 2048, VIEW_SCALE, horizontalViewSpan({2560, 2048}));
    for (int y = 0; y <= 1024; y += 64)
        for (int x = 0; x <= 1280; x += 64) {
            const Vector3 a = small.rayDirectionAt(x, y), b = large.rayDirectionAt(2 * x, 2 * y);
            // ASSERT rather than EXPECT, so one mismatch stops the loops instead of reporting up
            // to 357 points.
            ASSERT_EQ(a.x, b.x) << x << "," << y;
            ASSERT_EQ(a.y, b.y) << x << "," << y;
            ASSERT_EQ(a.z, b.z) << x << "," << y;
        }
}

// "auto" fits the display and the machine: any letter case on the command
// line, the default of --no-dialog, and refused where nothing is shown.
TEST(Options, AutoIsTheDefaultOfAShowStartedAtOnce) {
    struct Case {
        std::vector<const char*> args;
        const char* resolution;
    } cases[] = {
        {{}, "320x240"},  // the dialog chooses
        {{"--no-dialog"}, "auto"},
        {{"--no-dialog", "--resolution", "640x480"}, "640x480"},
        {{"--resolution", "AUTO"}, "auto"},
        {{"--resolution=Auto", "--no-dialog", "--windowed"}, "auto"},
        {{"--no-dialog", "--screenshot", "5000", "/tmp/x.png"}, "320x240"},
        {{"--no-dialog", "--benchmark"}, "320x240"},
        {{"--no-dialog", "--capture", "show.mkv"}, "320x240"},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse(c.args, o, out, err), ParseResult::Run) << err;
        EXPECT_EQ(resolutionOf(o), c.resolution) << (c.args.empty() ? "" : c.args[0]);
    }

    // "auto" is refused when set explicitly for screenshot, benchmark or capture, and "autox" is
    // refused as a size; each error must mention "auto".
    const std::vector<const char*> refused[] = {
        {"--resolution", "auto", "--screenshot", "5000", "/tmp/x.png"},
        {"--resolution", "auto", "--benchmark"},
        {"--resolution", "auto", "--capture", "show.mkv"},
        {"--resolution", "autox"},
    };
    for (const auto& args : refused) {
        DemoOptions o;
        std::string out, err;
        EXPECT_EQ(parse(args, o, out, err), ParseResult::Error) << args[2];
        EXPECT_NE(err.find("auto"), std::string::npos) << err;
    }
}

// The dialog's list: "Auto", the seven sizes, today's four screens, then the
// desktop's own size when the show can take it and it is not listed.
TEST(Settings, DialogListsAutoTheSizesAndTheDesktop) {
    // The fixed list: "Auto", the seven offered sizes, then 1280x720, 1920x1080, 2560x1440 and
    // 3840x2160.
    const std::vector<std::string> base = {"Auto",     "320x240",   "512x384",  "640x480",   "800x600",   "1024x768",
                                           "1152x864", "1280x1024", "1280x720", "1920x1080", "2560x1440", "3840x2160"};
    struct Case {
        int width, height;
        const char* added;  // null: nothing added
    } cases[] = {{1920, 1080, nullptr},     {1024, 768, nullptr}, {0, 0, nullptr},      {1366, 768, "1366x768"},
                 {2560, 1080, "2560x1080"}, {1365, 767, nullptr}, {9000, 5000, nullptr}};
    for (const Case& c : cases) {
        std::vector<std::string> expected = base;
        if (c.added) expected.push_back(c.added);
        EXPECT_EQ(dialogResolutions(c.width, c.height), expected) << c.width << "x" << c.height;
    }
    // Any letter case of "auto" matches, but only the whole word: "aut" and "autos" do not.
    for (const char* text : {"auto", "Auto", "AUTO"}) EXPECT_TRUE(isAutoResolution(text)) << text;
    for (const char* text : {"", "aut", "autos", "320x240"}) EXPECT_FALSE(isAutoResolution(text)) << text;
}
