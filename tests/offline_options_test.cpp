// The command line of offline work: --supersample, --frames A:B for a part
// of a capture, --resume and --music-only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "show/settings.h"

namespace {

// Puts a program name in front as argv[0] and throws away the normal output text, keeping the
// result and the error text.
ParseResult parse(std::vector<const char*> args, DemoOptions& o, std::string& err) {
    args.insert(args.begin(), "orvanel2");
    std::string out;
    return parseOptions(static_cast<int>(args.size()), args.data(), o, out, err);
}

}  // namespace

TEST(OfflineOptions, ReadsSupersampleFramesAndMusicOnly) {
    struct Case {
        std::vector<const char*> args;
        int supersample, firstFrame, endFrame;
        const char* musicOnly;
        bool resume = false;
    };
    // Defaults when the options are absent: supersample 0, firstFrame 0, endFrame -1, an empty
    // music path and no resume. "--frames=0:1" shows that the "=" form is read as well.
    const Case cases[] = {
        {{"--capture", "a.mkv"}, 0, 0, -1, ""},
        {{"--capture", "a.mkv", "--supersample", "2"}, 2, 0, -1, ""},
        {{"--screenshot", "5000", "a.png", "--supersample=8"}, 8, 0, -1, ""},
        {{"--capture", "a.mkv", "--fps", "10", "--end", "3000", "--frames", "10:30"}, 0, 10, 30, ""},
        {{"--capture", "a/", "--frames=0:1", "--supersample", "1"}, 1, 0, 1, ""},
        {{"--music-only", "m.flac", "--start", "1000", "--end", "4000", "--fps", "10"}, 0, 0, -1, "m.flac"},
        {{"--capture", "a.mkv", "--lossless", "--resume"}, 0, 0, -1, "", true},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string err;
        // Every case has at least three arguments, so args[2] exists.
        ASSERT_EQ(parse(c.args, o, err), ParseResult::Run) << c.args[0] << " " << c.args[2] << ": " << err;
        EXPECT_EQ(o.resume, c.resume);
        EXPECT_EQ(o.supersample, c.supersample);
        EXPECT_EQ(o.firstFrame, c.firstFrame);
        EXPECT_EQ(o.endFrame, c.endFrame);
        EXPECT_EQ(o.musicOnlyPath, c.musicOnly);
    }
    // --frames N stays the benchmark's.
    DemoOptions b;
    std::string err;
    ASSERT_EQ(parse({"--benchmark", "--frames", "7"}, b, err), ParseResult::Run) << err;
    EXPECT_EQ(b.benchmarkFrames, 7);
    EXPECT_EQ(b.endFrame, -1);
}

TEST(OfflineOptions, RefusesWhatCannotWork) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each case gives a fragment that must appear in the error. The A < B cases refuse equal ends,
    // reversed ends, a part that is not a number and a missing A. With 10 fps and a 3000 ms end,
    // the capture has 30 frames, so 20:31 runs past it. --resume also needs --lossless.
    const Case cases[] = {
        {{"--capture", "a.mkv", "--supersample", "0"}, "from 1 to 8"},
        {{"--capture", "a.mkv", "--supersample", "9"}, "from 1 to 8"},
        {{"--supersample", "2"}, "goes with --capture or --screenshot"},
        {{"--benchmark", "--supersample", "2"}, "goes with --capture or --screenshot"},
        {{"--capture", "a.mkv", "--frames", "5:5"}, "A < B"},
        {{"--capture", "a.mkv", "--frames", "7:3"}, "A < B"},
        {{"--capture", "a.mkv", "--frames", "1:x"}, "A < B"},
        {{"--capture", "a.mkv", "--frames", ":4"}, "A < B"},
        {{"--frames", "0:10"}, "goes with --capture"},
        {{"--capture", "a.mkv", "--fps", "10", "--end", "3000", "--frames", "20:31"}, "beyond the capture's 30 frames"},
        {{"--music-only", "m.flac", "--capture", "a.mkv"}, "job of its own"},
        {{"--music-only", "m.flac", "--no-music"}, "job of its own"},
        {{"--music-only", "m.flac", "--lossless"}, "job of its own"},
        {{"--music-only", "m.flac", "--start", "5000", "--end", "5000"}, "must lie after"},
        {{"--resume"}, "goes with --capture FILE.mkv --lossless"},
        {{"--capture", "a.mkv", "--resume"}, "goes with --capture FILE.mkv --lossless"},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string err;
        EXPECT_EQ(parse(c.args, o, err), ParseResult::Error) << c.args[0] << " " << c.args[1];
        // The message is matched as a substring, so its wording can grow around the fragment.
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}
