// Frame statistics over runs of any length: percentiles read from fixed
// bins, the readout's rate from the moments frames were shown, and no
// memory that grows with the frames; the pacer's schedule.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <random>
#include <vector>

#include "show/frame_pacer.h"
#include "show/frame_times.h"

TEST(FrameTimes, MedianAndHighPercentileMatchTheSortedValuesWithinHalfAPerCent) {
    // Printing the seed with each failure lets a failing draw of the uniform and skewed values be
    // reproduced.
    const unsigned seed = 20240626u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(2.0, 40.0);
    std::lognormal_distribution<double> skewed(1.5, 0.6);
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<Case> cases = {
        {"one frame", {16.7}},
        {"two frames", {4.0, 9.0}},
        {"all alike", std::vector<double>(1000, 5.25)},
        {"twenty frames", {}},
        {"uniform", {}},
        {"skewed", {}},
        {"two clusters", {}},
        {"below the bins and a stall of a quarter hour", {0.001, 0.002, 5.0, 900000.0}},
    };
    // These loops fill the cases that start empty by their index in the list above, so reordering
    // the list changes which case gets which values.
    for (int i = 1; i <= 20; ++i) cases[3].values.push_back(i);
    for (int i = 0; i < 5000; ++i) cases[4].values.push_back(uniform(random));
    for (int i = 0; i < 5000; ++i) cases[5].values.push_back(skewed(random));
    for (int i = 0; i < 900; ++i) cases[6].values.push_back(4.0 + 0.001 * i);
    // The second cluster is 100 of 1000 frames near 250 ms: the 95th percentile lands inside it
    // while the median stays near 4 ms, so a coarse reading at either end shows.
    for (int i = 0; i < 100; ++i) cases[6].values.push_back(250.0 + 0.1 * i);
    for (const Case& c : cases) {
        FrameTimes times;
        double at = 0.0;
        // Each frame is shown when its drawing ends, so the moments are the running sum of the
        // values.
        for (double ms : c.values) times.add(ms, at += ms);
        EXPECT_EQ(times.count(), static_cast<int64_t>(c.values.size())) << c.name;
        for (double p : {0.5, 0.95}) {
            const double exact = percentile(c.values, p);
            const double read = p == 0.5 ? times.median() : times.percentile95();
            // Half a per cent of the exact value is the allowed binning error; the extra 1e-9
            // keeps the bound from being zero when the exact value is zero.
            EXPECT_NEAR(read, exact, exact * 0.005 + 1e-9) << c.name << " p " << p << " seed " << seed;
        }
    }
    FrameTimes none;
    EXPECT_EQ(none.median(), 0.0);
    EXPECT_EQ(none.percentile95(), 0.0);
    EXPECT_EQ(none.recentFramesPerSecond(), 0.0);
}

TEST(FrameTimes, MemoryStaysTheSameHoweverManyFramesAreShown) {
    FrameTimes times;
    double at = 0.0;
    for (int i = 0; i < 1000; ++i) times.add(5.0, at += 5.0);
    // The first 1000 frames let any storage that is made once be made before the heap is measured;
    // uordblks is the heap in use in glibc's malloc.
    const size_t before = mallinfo2().uordblks;
    // Draw times cycle through 97 values from 3.0 to 12.6 ms, spread over many bins rather than
    // one.
    for (int i = 0; i < 2000000; ++i) times.add(3.0 + (i % 97) * 0.1, at += 5.0);
    const size_t after = mallinfo2().uordblks;
    EXPECT_EQ(times.count(), 2001000);
    EXPECT_LE(after, before + 4096) << "heap in use grew from " << before << " to " << after << " bytes";
}

TEST(FrameTimes, TheReadoutCountsFramesShownNotTheTimeSpentDrawingThem) {
    const struct {
        const char* name;
        double drawMs, everyMs;
        int frames;
        double fps;
    } cases[] = {
        {"held to 60 per second", 3.0, 1000.0 / 60.0, 300, 60.0},
        {"drawn as fast as possible", 4.0, 4.0, 1000, 250.0},
        {"slower than a second", 1500.0, 1500.0, 5, 1000.0 / 1500.0},
        {"a single frame: its drawing time", 20.0, 20.0, 1, 50.0},
    };
    for (const auto& c : cases) {
        FrameTimes times;
        // Frame i is shown at i times the spacing, so with 3 ms of drawing per frame the
        // 60-per-second case must still read 60. In the single-frame case drawing time and spacing
        // are both 20 ms, so either source gives 50.
        for (int i = 1; i <= c.frames; ++i) times.add(c.drawMs, i * c.everyMs);
        EXPECT_NEAR(times.recentFramesPerSecond(), c.fps, c.fps * 1e-6) << c.name;
    }
}

TEST(FrameTimes, TheClosingFiguresCountTheScenesFramesAndTheTimeTheShowRan) {
    // Runs of frames: how many, how long each took to draw, how far apart
    // they were shown, in a scene or not, paused or not.
    struct Stretch {
        int frames;
        double drawMs, everyMs;
        bool inScene, paused;
    };
    const struct {
        const char* name;
        std::vector<Stretch> run;
        int64_t sceneFrames;
        double median, high, fps;
        const char* summary;
    } cases[] = {
        {"black gaps drawn at once do not hide the scenes' cost",
         {{300, 0.05, 5.0, false, false}, {100, 20.0, 20.0, true, false}, {300, 0.05, 5.0, false, false}},
         100,
         20.0,
         20.0,
         699 * 1000.0 / (299 * 5.0 + 100 * 20.0 + 300 * 5.0),
         "700 frames shown, 139.9 per second while running, frame time in the scenes median 20.0 ms, 95th "
         "percentile 20.0 ms"},
        {"a pause of a minute leaves the rate alone",
         {{100, 4.0, 10.0, true, false}, {3600, 4.0, 1000.0 / 60.0, true, true}, {300, 8.0, 10.0, true, false}},
         4000,
         4.0,
         8.0,
         100.0,
         "4000 frames shown, 100.0 per second while running, frame time in the scenes median 4.0 ms, 95th "
         "percentile 8.0 ms"},
        {"no scene at all",
         {{10, 1.0, 10.0, false, false}},
         0,
         0.0,
         0.0,
         100.0,
         "10 frames shown, 100.0 per second while running, no frame of a scene"},
        {"a single frame",
         {{1, 30.0, 30.0, true, false}},
         1,
         30.0,
         30.0,
         0.0,
         "1 frames shown, 0.0 per second while running, frame time in the scenes median 30.0 ms, 95th percentile "
         "30.0 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimes times;
        double at = 0.0;
        int64_t frames = 0;
        // Frames are shown back to back: each moment is the previous one plus the stretch's
        // spacing.
        for (const Stretch& s : c.run)
            for (int i = 0; i < s.frames; ++i, ++frames) times.add(s.drawMs, at += s.everyMs, s.inScene, s.paused);
        EXPECT_EQ(times.count(), frames);
        EXPECT_EQ(times.sceneCount(), c.sceneFrames);
        // The medians show which frames count: the 0.05 ms frames outside a scene are left out
        // (20.0 in the first case), while paused frames of a scene count (3700 at 4 ms against 300
        // at 8 ms gives 4.0, and 300 of 4000 is over 5 per cent, so the 95th percentile is 8.0).
        EXPECT_NEAR(times.median(), c.median, c.median * 0.005);
        EXPECT_NEAR(times.percentile95(), c.high, c.high * 0.005);
        // In the first case, 700 frames shown from 5 ms to 5000 ms give 699 gaps over 4995 ms. In
        // the pause case only the 10 ms gaps of the running stretches count, giving 100. A single
        // frame has no gap and reads 0.
        EXPECT_NEAR(times.framesPerSecond(), c.fps, c.fps * 1e-9);
        EXPECT_EQ(times.summary(), c.summary);
    }
}

TEST(FramePacer, FramesStartOnePeriodApartAndALateRunStartsAfresh) {
    FramePacer pacer;
    EXPECT_EQ(pacer.msUntilNextFrame(0.0), 0.0);  // no limit
    pacer.frameStarted(0.0);
    EXPECT_EQ(pacer.msUntilNextFrame(1.0), 0.0);

    pacer.setLimit(50.0);                           // a frame every 20 ms
    EXPECT_EQ(pacer.msUntilNextFrame(100.0), 0.0);  // the first frame at once
    pacer.frameStarted(100.0);
    EXPECT_DOUBLE_EQ(pacer.msUntilNextFrame(105.0), 15.0);
    EXPECT_EQ(pacer.msUntilNextFrame(120.0), 0.0);
    // Woken a little late: the next is still due on the schedule, not 20 ms after this one.
    pacer.frameStarted(121.5);
    // After the start at 121.5 the next frame is still due at 140, not at 141.5, so at 125 the
    // wait is 15 ms.
    EXPECT_DOUBLE_EQ(pacer.msUntilNextFrame(125.0), 15.0);
    // A frame that took 70 ms: no burst of frames to catch up.
    pacer.frameStarted(140.0);
    pacer.frameStarted(230.0);
    // The start at 230 lies far past its due time of 160, so the schedule starts again from 230;
    // the next frame is due at 250, which is 19 ms after 231.
    EXPECT_DOUBLE_EQ(pacer.msUntilNextFrame(231.0), 19.0);

    pacer.setLimit(0.0);
    pacer.frameStarted(232.0);
    EXPECT_EQ(pacer.msUntilNextFrame(232.0), 0.0);
}

TEST(FramePacer, HoldsTheAverageRateOverAMinuteOfLateWakeUps) {
    // Every sleep overshoots by up to 1.5 ms, as a loaded machine's do.
    const unsigned seed = 7u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> overshoot(0.0, 1.5);
    FramePacer pacer;
    pacer.setLimit(60.0);
    double now = 0.0;
    int frames = 0;
    while (now < 60000.0) {
        const double wait = pacer.msUntilNextFrame(now);
        if (wait > 0.0) {
            // Sleeping overshoots by 0.75 ms on average. If each period were counted from the late
            // wake-up, frames would come about every 17.4 ms, about 3445 in the minute rather than
            // 3600.
            now += wait + overshoot(random);
            continue;
        }
        pacer.frameStarted(now);
        ++frames;
        // Drawing takes 3 ms, well inside the 16.7 ms period, so the pacer's schedule alone sets
        // the rate.
        now += 3.0;  // drawing
    }
    EXPECT_NEAR(frames, 3600, 2) << "seed " << seed;
}
