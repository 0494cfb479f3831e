// Capture: short recordings of the show read back with libavformat, the
// folder form, the failures that must leave nothing behind, and SIGINT.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "display/viewport_sdl.h"
#include "output/capture.h"
#include "output/h264level.h"
#include "output/mediafile.h"
#include "platform/sound.h"
#include "show/music.h"
#include "show/show.h"

namespace fs = std::filesystem;

namespace {

// Masks off the top byte of each pixel, so pictures compare on red, green and blue only. In bgr0
// that byte is the unused 0, and in a screenshot it is whatever copyPixels leaves there.
constexpr uint32_t RGB_MASK = 0x00ffffffu;

// What a media file holds, decoded.
struct DecodedMedia {
    // True only when the file opened and its stream info was found. Decoding still runs when the
    // stream info fails, so check this flag before trusting the other fields.
    bool opened = false;
    // Streams are counted by kind. When a file has several streams of one kind, the codec name,
    // sizes and formats come from the last of them.
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoCodec, audioCodec;
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    int videoFrames = 0;
    // Stays empty when the video decodes to any other pixel format, though videoFrames still
    // counts those frames.
    std::vector<std::vector<uint32_t>> pictures;  // 0x00RRGGBB, only for bgr0 video
    int sampleRate = 0, channels = 0;
    // Each audio frame adds nb_samples * 2 values, so the track is read as two channels.
    std::vector<int16_t> sound;  // interleaved, only for 16-bit audio
    // Counts decoded audio frames of any sample format, even those whose samples are not kept in
    // sound.
    int64_t soundFrames = 0;
};

// Counts every decoded video frame and audio frame. It copies pixels only from BGR0 video, and
// samples only from packed 16-bit audio read from the single plane data[0]. Frames in other
// formats are counted but their contents are dropped.
void keepFrame(const AVFrame* frame, bool isVideo, DecodedMedia& media) {
    if (isVideo) {
        ++media.videoFrames;
        if (frame->format != AV_PIX_FMT_BGR0) return;
        // Each picture is packed tightly, width * height values. The decoder's rows may be padded,
        // which is why the loop steps by linesize.
        std::vector<uint32_t> picture(static_cast<size_t>(frame->width) * frame->height);
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x) {
                uint32_t v = 0;
                // The byte offset is y * linesize + 4 * x. For example, pixel (2, 1) with a
                // linesize of 1280 starts at byte 1288. memcpy reads the four bytes without
                // needing an aligned uint32_t in the frame buffer.
                std::memcpy(&v, frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0] + 4 * x, 4);
                picture[static_cast<size_t>(y) * frame->width + x] = v & RGB_MASK;
            }
        media.pictures.push_back(std::move(picture));
        return;
    }
    media.soundFrames += frame->nb_samples;
    if (frame->format != AV_SAMPLE_FMT_S16) return;
    const auto* samples = reinterpret_cast<const int16_t*>(frame->data[0]);
    // Appends 2 * nb_samples values: nb_samples frames of interleaved left and right samples.
    media.sound.insert(media.sound.end(), samples, samples + static_cast<ptrdiff_t>(frame->nb_samples) * 2);
}

// Takes every frame the decoder has ready. It stops when avcodec_receive_frame asks for more input
// or reports the end. One packet can give zero, one or several frames.
void drain(AVCodecContext* codec, AVFrame* frame, bool isVideo, DecodedMedia& media) {
    while (avcodec_receive_frame(codec, frame) == 0) keepFrame(frame, isVideo, media);
}

// Reads a whole file. It opens a decoder for each stream that has one, sends every packet to its
// stream's decoder, flushes each decoder, and frees everything. If the file cannot be opened, it
// returns an empty DecodedMedia with opened false.
DecodedMedia decode(const std::string& path) {
    DecodedMedia media;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return media;
    media.opened = avformat_find_stream_info(format, nullptr) >= 0;
    // Indexed by stream index, so each packet finds its decoder directly. A null entry marks a
    // stream whose packets are skipped.
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(p->codec_id);
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++media.videoStreams;
            media.videoCodec = avcodec_get_name(p->codec_id);
            media.width = p->width;
            media.height = p->height;
            media.pixelFormat = static_cast<AVPixelFormat>(p->format);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++media.audioStreams;
            media.audioCodec = avcodec_get_name(p->codec_id);
            media.sampleRate = p->sample_rate;
            media.channels = p->ch_layout.nb_channels;
        }
        // A stream with no decoder is still counted and described above. It is just never decoded.
        if (decoder == nullptr) continue;
        codecs[i] = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codecs[i], p);
        // A context that fails to open is freed and set to null, so later packets of that stream
        // are dropped rather than sent to it.
        if (avcodec_open2(codecs[i], decoder, nullptr) < 0) avcodec_free_context(&codecs[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        AVCodecContext* c = codecs[static_cast<size_t>(packet->stream_index)];
        // A packet the decoder refuses is dropped without trying to drain it.
        if (c != nullptr && avcodec_send_packet(c, packet) >= 0)
            drain(c, frame, c->codec_type == AVMEDIA_TYPE_VIDEO, media);
        // The packet is reused for the next read, so its data must be released each time.
        av_packet_unref(packet);
    }
    for (AVCodecContext*& c : codecs) {
        if (c == nullptr) continue;
        // A null packet puts the decoder into draining mode, so the following drain also returns
        // frames it was still holding, such as those kept back by encoder delay.
        avcodec_send_packet(c, nullptr);
        drain(c, frame, c->codec_type == AVMEDIA_TYPE_VIDEO, media);
        avcodec_free_context(&c);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return media;
}

// The picture that --screenshot renders at elapsed milliseconds ms.
std::vector<uint32_t> screenshotPixels(PictureSize size, int ms) {
    // Apart from the size, the options are defaults, so the picture matches one drawn with no
    // capture set up.
    DemoOptions o;
    o.size = size;
    Show show;
    std::vector<uint32_t> pixels;
    // An empty result makes the size checks in the tests fail rather than compare against nothing.
    if (!show.open(o)) return pixels;
    show.drawFrame(ms);
    copyPixels(show.picture(), pixels);
    // The top byte is masked the same way keepFrame masks the decoded pixels.
    for (uint32_t& p : pixels) p &= RGB_MASK;
    return pixels;
}

// The show's music from startMs as the capture renders it.
std::vector<int16_t> offlineMusic(int startMs, int frames) {
    // Two interleaved values per frame.
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    // With no output, the music is only rendered into memory and nothing is played.
    soundSetOutput(SOUND_OUTPUT_NONE);
    if (!soundInit(OfflineMusic::SAMPLE_RATE, 32, 1)) return {};
    soundSetFileCallbacks(musicFileOpen, musicFileClose, musicFileRead, musicFileSeek, musicFileTell);
    {
        OfflineMusic music;
        std::string error;
        if (!music.open("data/9.zdf", startMs, error)) return {};
        music.render(samples.data(), frames);
    }
    soundClose();
    // Sets the output back to wave once the render is done.
    soundSetOutput(SOUND_OUTPUT_WAVE);
    return samples;
}

// Every capture in these tests is 320x240 unless a test changes size.
DemoOptions captureOptions(const std::string& path, int startMs, int endMs, int fps) {
    DemoOptions o;
    o.capturePath = path;
    o.size = {320, 240};
    o.startMs = startMs;
    o.endMs = endMs;
    o.captureFps = fps;
    return o;
}

// Runs a capture with its messages kept out of the test's output.
int capture(const DemoOptions& options, std::string* messages = nullptr,
            std::function<void(int)> afterFrame = nullptr) {
    // The messages go to a temporary file instead of the console. They are read back only after
    // run returns, and only when the caller asks for them.
    CaptureRun run(options);
    run.messages = std::tmpfile();
    // The capture is told it is not writing to a terminal, so it writes plain lines.
    run.terminal = false;
    // Called with the index of each frame once it is done. The tests use it to count frames and to
    // raise SIGINT at a chosen frame.
    run.afterFrame = std::move(afterFrame);
    const int status = run.run();
    if (messages != nullptr) {
        // Rewinds the file, because run left the position at the end of what it wrote.
        std::rewind(run.messages);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, run.messages)) > 0) messages->append(buffer, n);
    }
    std::fclose(run.messages);
    return status;
}

// missingEncoder gives null when every encoder that H.264 with AAC needs is present.
bool h264Available() { return MediaFile::missingEncoder(MediaCodecs::H264Aac) == nullptr; }

// gtest's TempDir ends with a path separator, so the name can be appended directly.
std::string scratch(const char* name) { return ::testing::TempDir() + name; }

// No file, folder or .part of that name is left.
void expectNothingLeft(const std::string& path) {
    // Strips trailing slashes, so "frames/" checks both "frames" and "frames.part". The size > 1
    // test keeps a lone "/" from becoming empty.
    std::string base = path;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    EXPECT_FALSE(fs::exists(base)) << base;
    EXPECT_FALSE(fs::exists(base + ".part")) << base;
}

}  // namespace

TEST(CaptureTiming, FramesCoverTheStretchAtFloorTimes) {
    struct Case {
        int start, end, fps;
        int frames;
        int lastTime;  // show time of the last frame
    };
    // The cases fit a frame count of (end - start) * fps / 1000 rounded up, and frame times of
    // start + i * 1000 / fps rounded down. For example, 1 ms at 240 fps is 0.24 of a frame, which
    // rounds up to 1 frame. Frame 6 at 7 fps falls at 6000 / 7 = 857.1, shown as 857.
    const Case cases[] = {
        {0, 240000, 30, 7200, 239966},  // the whole show at 30 fps
        {0, 240000, 60, 14400, 239983}, {130000, 131500, 10, 15, 131400}, {0, 100, 60, 6, 83},  // 0, 16, 33, 50, 66, 83
        {5000, 5001, 240, 1, 5000},  // one frame for a single millisecond
        {0, 1000, 7, 7, 857},
    };
    for (const Case& c : cases) {
        const int n = captureFrameCount(c.start, c.end, c.fps);
        EXPECT_EQ(n, c.frames) << c.start << ".." << c.end << " @" << c.fps;
        EXPECT_EQ(captureFrameTime(c.start, n - 1, c.fps), c.lastTime);
        // The last frame must still fall inside the stretch, never at its end.
        EXPECT_LT(captureFrameTime(c.start, n - 1, c.fps), c.end);
        // Sound and pictures last the same within a sample.
        const double pictureSeconds = static_cast<double>(n) / c.fps;
        // For example, 7 frames at 7 fps is one second of pictures, so the sound count must be
        // 44100 frames, give or take one.
        const double soundSeconds = static_cast<double>(captureSoundFrames(n, c.fps, 44100)) / 44100;
        EXPECT_NEAR(soundSeconds, pictureSeconds, 1.0 / 44100);
    }
}

TEST(CaptureFormat, FollowsTheName) {
    const std::pair<const char*, CaptureFormat> cases[] = {
        {"show.mp4", CaptureFormat::Mp4},     {"SHOW.MP4", CaptureFormat::Mp4},
        {"a/b.mkv", CaptureFormat::Matroska}, {"frames/", CaptureFormat::Folder},
        {"show.avi", CaptureFormat::Unknown}, {"show", CaptureFormat::Unknown},
        {"mp4", CaptureFormat::Unknown},      {"show.mkv.txt", CaptureFormat::Unknown},
    };
    // Only the last extension counts, and case is ignored. A trailing slash names a folder. A bare
    // "mp4" with no dot is unknown.
    for (const auto& [name, format] : cases) EXPECT_EQ(captureFormatOf(name), format) << name;
}

TEST(Capture, LosslessFileDecodesToTheScreenshotPixelsWithMusicInStep) {
    // 1.5 s at 10 fps is 15 frames. PROBE frame 5 is drawn at 130000 + 5 * 100 = 130500 ms.
    constexpr int START = 130000, END = 131500, FPS = 10, PROBE = 5;
    const std::string path = scratch("lossless.mkv");
    std::string messages;
    DemoOptions o = captureOptions(path, START, END, FPS);
    o.lossless = true;
    ASSERT_EQ(capture(o, &messages), 0) << messages;
    EXPECT_FALSE(fs::exists(path + ".part"));
    // The capture's closing summary gives the frame count and the length in seconds.
    EXPECT_NE(messages.find("15 frames, 1.500 s"), std::string::npos) << messages;

    const DecodedMedia media = decode(path);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoStreams, 1);
    EXPECT_EQ(media.videoCodec, "ffv1");
    EXPECT_EQ(media.width, 320);
    EXPECT_EQ(media.height, 240);
    EXPECT_EQ(media.videoFrames, 15);
    ASSERT_EQ(media.pictures.size(), 15u);
    const std::vector<uint32_t> expected = screenshotPixels({320, 240}, captureFrameTime(START, PROBE, FPS));
    ASSERT_EQ(expected.size(), media.pictures[PROBE].size());
    // Compares the frame with a one-off screenshot, so the capture must draw exactly what
    // --screenshot draws at the same time.
    EXPECT_TRUE(expected == media.pictures[PROBE]) << "frame 5 differs from the screenshot at 130500 ms";
    // Checks that neighbouring frames differ, so a capture that kept repeating one picture cannot
    // pass the comparison above.
    EXPECT_FALSE(media.pictures[PROBE] == media.pictures[PROBE + 1]) << "the show moves between frames";

    EXPECT_EQ(media.audioStreams, 1);
    EXPECT_EQ(media.audioCodec, "flac");
    EXPECT_EQ(media.sampleRate, 44100);
    EXPECT_EQ(media.channels, 2);
    const double pictureSeconds = static_cast<double>(media.videoFrames) / FPS;
    // The sound may differ from the picture length by up to one picture period, 0.1 s here.
    EXPECT_NEAR(static_cast<double>(media.soundFrames) / 44100, pictureSeconds, 1.0 / FPS);
    // The sound is the show's music from the capture's start, sample for sample.
    const std::vector<int16_t> music = offlineMusic(START, static_cast<int>(media.soundFrames));
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music == media.sound) << "the recorded music is not the music from 130000 ms";
}

TEST(Capture, NoMusicWritesNoSoundStream) {
    const std::string path = scratch("silent.mkv");
    // 0.5 s at 10 fps is 5 frames.
    DemoOptions o = captureOptions(path, 41000, 41500, 10);
    o.lossless = true;
    o.music = false;
    ASSERT_EQ(capture(o), 0);
    const DecodedMedia media = decode(path);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoFrames, 5);
    EXPECT_EQ(media.audioStreams, 0);
}

TEST(Capture, DefaultFileIsH264AndAac) {
    if (!h264Available()) GTEST_SKIP() << "this FFmpeg has no libx264";
    const std::string path = scratch("show.mp4");
    // Without lossless, an .mp4 capture uses H.264 and AAC. One second at 12 fps is 12 frames.
    ASSERT_EQ(capture(captureOptions(path, 60000, 61000, 12)), 0);
    const DecodedMedia media = decode(path);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.videoCodec, "h264");
    EXPECT_EQ(media.pixelFormat, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(media.videoFrames, 12);
    EXPECT_EQ(media.audioCodec, "aac");
    EXPECT_EQ(media.sampleRate, 44100);
    EXPECT_EQ(media.channels, 2);
    // AAC rounds up to whole blocks of 1024 frames at most.
    EXPECT_NEAR(static_cast<double>(media.soundFrames) / 44100, 1.0, 1.0 / 12);
}

TEST(Capture, FolderHoldsPngFramesAndTheMusicAsWav) {
    // An empty folder of that name is taken over.
    const std::string folder = scratch("frames/");
    // The folder exists and is empty before the capture, which must accept it rather than refuse
    // it.
    fs::create_directory(folder);
    // One second at 8 fps gives 8 frames.
    ASSERT_EQ(capture(captureOptions(folder, 201000, 202000, 8)), 0);
    // After a successful run, no frames.part is left beside the folder.
    EXPECT_FALSE(fs::exists(scratch("frames.part")));
    for (int i = 0; i < 8; ++i) {
        char name[16];
        // Frames are named with six zero-padded digits from 000000. The buffer of 16 bytes holds
        // the 10 characters and the terminating NUL.
        std::snprintf(name, sizeof name, "%06d.png", i);
        EXPECT_TRUE(fs::is_regular_file(folder + name)) << name;
    }
    EXPECT_FALSE(fs::exists(folder + "000008.png"));
    const DecodedMedia wav = decode(folder + "music.wav");
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.audioCodec, "pcm_s16le");
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 2);
    // One second of sound at 44100 Hz, matching the 8 pictures at 8 fps.
    EXPECT_EQ(wav.soundFrames, 44100);  // one second
}

TEST(Capture, FailuresGiveStatusOneAndLeaveNothing) {
    // A folder with a file already in it, for the "not an empty folder" case below.
    fs::create_directories(scratch("full/"));
    std::ofstream(scratch("full/keep.txt")) << "mine";
    struct Case {
        std::string path;
        bool lossless;
        const char* says;
    };
    // The cases cover two names the format cannot be told from, a file and a folder under a
    // missing parent, and a lossless capture named .mp4.
    const Case cases[] = {
        {scratch("show.avi"), false, "unknown kind of file"},
        {scratch("show"), false, "unknown kind of file"},
        {scratch("no-such-folder/show.mkv"), true, "cannot write"},
        {scratch("no-such-folder/frames/"), false, "cannot create"},
        {scratch("lossless.mp4"), true, "name the file .mkv"},
    };
    for (const Case& c : cases) {
        DemoOptions o = captureOptions(c.path, 0, 500, 10);
        o.lossless = c.lossless;
        std::string messages;
        EXPECT_EQ(capture(o, &messages), 1) << c.path;
        EXPECT_NE(messages.find(c.says), std::string::npos) << messages;
        // Neither the named path nor its .part may remain after any of these failures.
        expectNothingLeft(c.path);
    }
    // A folder that holds other files is not written into.
    std::string messages;
    EXPECT_EQ(capture(captureOptions(scratch("full/"), 0, 500, 10), &messages), 1);
    EXPECT_NE(messages.find("not an empty folder"), std::string::npos) << messages;
    // The folder still holds exactly one entry, keep.txt, so nothing was written into it.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(scratch("full")), fs::directory_iterator()).size(), 1u);
    EXPECT_FALSE(fs::exists(scratch("full.part")));
}

TEST(Capture, SigintStopsTheCaptureAndKeepsTheFramesSoFar) {
    // The video file is closed so that it plays; the folder holds the frames and their music.
    struct Case {
        const char* name;
        const char* kept;
        const char* says;
    };
    // A stopped file keeps its .part name. A stopped folder becomes name.part/.
    const Case cases[] = {
        {"stopped.mkv", "stopped.mkv.part",
         "stopped.mkv.part plays them; the same command with --resume goes on from there"},
        {"stopped/", "stopped.part/", "stopped.part/ holds them\n"},
    };
    for (const Case& c : cases) {
        const std::string path = scratch(c.name);
        const std::string kept = scratch(c.kept);
        // Clears anything left by an earlier run, so the checks below see only this capture.
        fs::remove_all(kept);
        // 3 s at 10 fps is 30 frames. Stopping after frame 2 leaves frames 0, 1 and 2.
        DemoOptions o = captureOptions(path, 60000, 63000, 10);
        o.lossless = true;
        int lastFrame = -1;
        std::string messages;
        const int status = capture(o, &messages, [&lastFrame](int frame) {
            lastFrame = frame;
            if (frame == 2) std::raise(SIGINT);
        });
        // A stop by signal gives 128 plus the signal number as the status.
        EXPECT_EQ(status, 128 + SIGINT) << c.name;
        // The callback saw no frame after 2, so the signal stopped the capture before another
        // frame was drawn.
        EXPECT_EQ(lastFrame, 2) << "the capture goes on after the signal";
        EXPECT_NE(messages.find("stopped after 3 of 30 frames; " + kept), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.says), std::string::npos) << messages;
        EXPECT_FALSE(fs::exists(path)) << c.name;
        // The three frames drawn are there, as the capture drew them, with their sound.
        const std::vector<int16_t> music = offlineMusic(60000, 3 * 4410);
        if (kept.back() == '/') {
            for (const char* frame : {"000000.png", "000001.png", "000002.png"})
                EXPECT_TRUE(fs::exists(kept + frame)) << frame;
            EXPECT_FALSE(fs::exists(kept + "000003.png"));
            // A 44-byte WAV header, then 13230 stereo frames of 2-byte samples: 44 + 52920 bytes.
            EXPECT_EQ(fs::file_size(kept + "music.wav"), 44u + music.size() * sizeof(int16_t));
        } else {
            const DecodedMedia media = decode(kept);
            ASSERT_TRUE(media.opened) << kept;
            ASSERT_EQ(media.pictures.size(), 3u);
            // Frame 2 was drawn at 60000 + 2 * 100 = 60200 ms.
            EXPECT_EQ(media.pictures[2], screenshotPixels({320, 240}, 60200));
            EXPECT_EQ(media.sound, music);
        }
        fs::remove_all(kept);
    }
    // The handlers of before are back once the capture is over.
    struct sigaction now {};
    // Passing null as the new action only reads the current SIGINT handler.
    sigaction(SIGINT, nullptr, &now);
    // The capture's own SIGINT handler is gone once it returns, and the default one is back.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(Capture, ResumeFinishesAStoppedCaptureAsOneRunMakesIt) {
    // 3 s at 15 fps: 45 frames, a sound frame count per picture that is not whole.
    const std::string whole = scratch("whole.mkv");
    // 3 s at 15 fps is 45 frames. This uninterrupted run is the reference every resumed capture
    // must match frame for frame and sample for sample.
    DemoOptions o = captureOptions(whole, 60000, 63000, 15);
    o.lossless = true;
    ASSERT_EQ(capture(o), 0);
    const DecodedMedia expected = decode(whole);
    ASSERT_EQ(expected.pictures.size(), 45u);

    struct Case {
        const char* what;
        int stopAfter;     // frame after which SIGINT comes
        double keptShare;  // share of the stopped file left, as by a kill in the middle of writing
        bool fromFiles;    // the frames there are counted from the file, not known
    };
    // The cases stop at frames 21, 30, 0 and 44. Stopping at frame 44 leaves all 45 frames, but
    // resume still takes only 44 of them.
    const Case cases[] = {
        {"stopped with Ctrl-C at about half", 21, 1.0, false},
        {"killed: the file cut off without its end", 30, 0.6, true},
        {"stopped after the first frame", 0, 1.0, false},
        // The last frame is drawn again, so that the sound to the end comes with it.
        {"stopped at the last frame", 44, 1.0, false},
    };
    for (const Case& c : cases) {
        const std::string path = scratch("resumed.mkv");
        // Removes the output of the previous case, so the stopped run writes a new .part.
        fs::remove(path);
        o.capturePath = path;
        o.resume = false;
        ASSERT_EQ(capture(o, nullptr,
                          [&c](int frame) {
                              if (frame == c.stopAfter) std::raise(SIGINT);
                          }),
                  128 + SIGINT)
            << c.what;
        const std::string part = path + ".part";
        ASSERT_TRUE(fs::exists(part)) << c.what;
        // Cutting the file short imitates a write that ended part way through. For example, at 0.6
        // only the first 60% of the bytes are kept.
        if (c.keptShare < 1.0) fs::resize_file(part, static_cast<uintmax_t>(fs::file_size(part) * c.keptShare));
        // The number of frames still readable in the .part. For a cut file this is not known in
        // advance.
        const size_t there = decode(part).pictures.size();
        if (!c.fromFiles) {
            EXPECT_EQ(there, static_cast<size_t>(c.stopAfter + 1)) << c.what;
        }
        EXPECT_GT(there, 0u) << c.what;
        // At most 44 frames are taken, so the last frame is always drawn again along with the
        // sound up to the end.
        const size_t taken = std::min<size_t>(there, 44);

        o.resume = true;
        std::string messages;
        int drawn = 0;
        ASSERT_EQ(capture(o, &messages, [&drawn](int) { ++drawn; }), 0) << c.what << ": " << messages;
        // For example, after a stop at frame 21 the .part holds 22 frames, and the message reads
        // "22 of 45 frames are there; going on from frame 22".
        EXPECT_NE(messages.find(std::to_string(taken) + " of 45 frames are there; going on from frame " +
                                std::to_string(taken)),
                  std::string::npos)
            << messages;
        // Only the missing frames are drawn. For a stop at 44, 45 frames are there, 44 are taken,
        // and just 1 is drawn.
        EXPECT_EQ(drawn, 45 - static_cast<int>(taken)) << c.what << ": frames on disk are not drawn again";
        // A completed resume renames the .part to the final name.
        EXPECT_FALSE(fs::exists(part)) << c.what;
        const DecodedMedia media = decode(path);
        ASSERT_EQ(media.pictures.size(), expected.pictures.size()) << c.what;
        for (size_t i = 0; i < media.pictures.size(); ++i)
            EXPECT_EQ(media.pictures[i], expected.pictures[i]) << c.what << ": frame " << i;
        // The sound across the join must match the single run sample for sample.
        EXPECT_EQ(media.sound, expected.sound) << c.what;
    }
    // Without a .part it is a capture from the start; H.264 cannot go on exactly.
    const std::string fresh = scratch("fresh.mkv");
    fs::remove(fresh);
    o.capturePath = fresh;
    o.resume = true;
    std::string messages;
    ASSERT_EQ(capture(o, &messages), 0) << messages;
    // Resuming with no .part behaves like a fresh capture but still reports 0 of 45.
    EXPECT_NE(messages.find("0 of 45 frames are there; going on from frame 0"), std::string::npos) << messages;
    EXPECT_EQ(decode(fresh).pictures.size(), 45u);
    // A .part stopped before it held a readable frame (here its first bytes
    // only): nothing to go on from, so the capture starts over.
    {
        o.capturePath = scratch("header.mkv");
        fs::remove(o.capturePath);
        o.resume = false;
        ASSERT_EQ(capture(o, nullptr,
                          [](int frame) {
                              if (frame == 0) std::raise(SIGINT);
                          }),
                  128 + SIGINT);
        const std::string part = o.capturePath + ".part";
        // 40 bytes hold no decodable frame, so there is nothing to go on from.
        fs::resize_file(part, 40);
        o.resume = true;
        messages.clear();
        ::testing::internal::CaptureStderr();
        const int status = capture(o, &messages);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0) << messages << said;
        EXPECT_NE(said.find("nothing to go on from in " + part), std::string::npos) << said;
        const DecodedMedia media = decode(o.capturePath);
        ASSERT_EQ(media.pictures.size(), expected.pictures.size());
        for (size_t i = 0; i < media.pictures.size(); ++i) EXPECT_EQ(media.pictures[i], expected.pictures[i]) << i;
        EXPECT_EQ(media.sound, expected.sound);
        // Points back at the finished fresh.mkv for the last check.
        o.capturePath = fresh;
    }
    // Resume is refused unless the capture is a lossless .mkv, and it fails with status 1.
    o.lossless = false;
    messages.clear();
    EXPECT_EQ(capture(o, &messages), 1);
    EXPECT_NE(messages.find("--resume goes on with a --lossless .mkv capture"), std::string::npos) << messages;
}

TEST(CaptureProgress, PlainLinesComeEveryTenth) {
    struct Case {
        int total;
        int lines;
    };
    // 100 and 25 frames both give one line per tenth, 10 lines. With 5 frames or 1 frame, each
    // frame is more than a tenth, so each frame gets a line.
    const Case cases[] = {{100, 10}, {25, 10}, {5, 5}, {1, 1}};
    for (const Case& c : cases) {
        std::FILE* out = std::tmpfile();
        CaptureProgress progress(out, false, c.total);
        // Each frame is reported as done, with 0.1 s of elapsed time per frame done.
        for (int done = 1; done <= c.total; ++done) progress.update(done, done * 0.1);
        progress.endLine();
        std::rewind(out);
        int lines = 0;
        std::string last;
        char line[256];
        while (std::fgets(line, sizeof line, out) != nullptr) {
            ++lines;
            last = line;
        }
        std::fclose(out);
        EXPECT_EQ(lines, c.lines) << c.total;
        // The last line written reports completion.
        EXPECT_NE(last.find("(100%)"), std::string::npos) << last;
    }
}

TEST(CaptureProgress, PlainLinesComeAtLeastEveryTenSeconds) {
    // 1000 frames at 4 s each: a tenth takes 400 s, yet a line comes every 10 s.
    std::FILE* out = std::tmpfile();
    CaptureProgress progress(out, false, 1000);
    // The third argument is the seconds left to show. second / 4 frames are done each second, so
    // 15 frames are done at 60 s.
    for (int second = 1; second <= 60; ++second) progress.update(second / 4, second, 3600.0);
    std::rewind(out);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) lines.push_back(line);
    std::fclose(out);
    // A tenth is 100 frames, which is never reached, so lines come only from the 10-second rule:
    // one at each of 10, 20 ... 60 s.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines.back().find("15/1000 frames"), std::string::npos) << lines.back();
    // 3600 s left is shown as hours, minutes and seconds.
    EXPECT_NE(lines.back().find("1:00:00 left"), std::string::npos) << lines.back();
}

TEST(CaptureEstimate, PricesTheFramesAheadByTheirSceneWindow) {
    // 100 cheap frames of the intro (window 0), then 100 dear ones of window 1.
    std::vector<int> windows(100, 0);
    windows.insert(windows.end(), 100, 1);
    const double cheap = 0.01, dear = 0.5;
    struct Case {
        const char* what;
        bool samples;        // a sample frame of each window measured before the run
        double sampleScale;  // samples taken on a machine this much faster than the run's
        int done;            // frames drawn, all of the intro
        double expected;     // seconds left
    };
    const Case cases[] = {
        // Without samples the unseen window is priced at the frames seen so far.
        {"no samples", false, 1.0, 10, 190 * cheap},
        // With them, each window ahead at its sample, scaled as the intro compares.
        {"samples", true, 1.0, 10, 90 * cheap + 100 * dear},
        {"samples of a faster machine", true, 0.5, 10, 90 * cheap + 100 * dear},
        {"intro over", true, 1.0, 100, 100 * dear},
    };
    for (const Case& c : cases) {
        // Built from the scene window of every frame. Frame i falls in window windows[i].
        CaptureEstimate estimate(windows);
        if (c.samples) {
            // The sample is the measured time of one frame of a window.
            estimate.setSample(0, cheap * c.sampleScale);
            estimate.setSample(1, dear * c.sampleScale);
        }
        // Frames done, each with the seconds it took.
        for (int i = 0; i < c.done; ++i) estimate.frameDone(i, cheap);
        // In the faster-machine case the samples are halved, but the intro ran at twice its
        // sample, 0.01 against 0.005. The dear sample is therefore doubled to 0.25 * 2 = 0.5, and
        // the estimate is the same as with full-speed samples.
        EXPECT_NEAR(estimate.secondsLeft(c.done), c.expected, 1e-9) << c.what;
    }
    // Once frames of the dear window are drawn, their own time counts; the
    // frame being drawn has run for a while already.
    CaptureEstimate estimate(windows);
    // The sample of 0.1 is deliberately unlike the 0.5 the dear frames really take. The result
    // shows the measured time replaces the sample.
    estimate.setSample(1, 0.1);
    for (int i = 0; i < 100; ++i) estimate.frameDone(i, cheap);
    for (int i = 100; i < 150; ++i) estimate.frameDone(i, dear);
    // The second argument is how long the current frame has been running. While that is below the
    // frame's expected 0.5 s, it is taken off the total, leaving 25 - 0.2.
    EXPECT_NEAR(estimate.secondsLeft(150), 50 * dear, 1e-9);
    EXPECT_NEAR(estimate.secondsLeft(150, 0.2), 50 * dear - 0.2, 1e-9);
    // 9 s is beyond the frame's expected 0.5 s, so that frame counts as done and 49 frames remain
    // at 0.5 s each.
    EXPECT_NEAR(estimate.secondsLeft(150, 9.0), 49 * dear, 1e-9);
    for (int i = 150; i < 200; ++i) estimate.frameDone(i, dear);
    EXPECT_EQ(estimate.secondsLeft(200), 0.0);
}

TEST(CaptureProgress, BarShowsFramesPercentRateAndTimeLeft) {
    // 300 frames in 60 s is 5 fps. The 900 frames left at 5 fps take 180 s, shown as 3:00.
    const std::string bar = CaptureProgress::barText(300, 1200, 60.0);
    EXPECT_NE(bar.find("300/1200 frames"), std::string::npos) << bar;
    EXPECT_NE(bar.find(" 25%"), std::string::npos) << bar;
    EXPECT_NE(bar.find("5.0 fps"), std::string::npos) << bar;
    EXPECT_NE(bar.find("3:00 left"), std::string::npos) << bar;
    EXPECT_NE(bar.find("[#######-"), std::string::npos) << bar;
    // 10 frames in 10 s is 1 fps. The 7190 frames left take 7190 s, shown as 1:59:50.
    EXPECT_NE(CaptureProgress::barText(10, 7200, 10.0).find("1:59:50 left"), std::string::npos);
}

// Parts, the music alone, offline quality and sizes.
namespace {

// The interleaved samples of sound frames [from, to) of a decoded capture.
std::vector<int16_t> soundSpan(const DecodedMedia& media, int64_t from, int64_t to) {
    // Frame indexes are doubled because the samples are stereo interleaved. to must not exceed the
    // frames actually decoded.
    return std::vector<int16_t>(media.sound.begin() + from * 2, media.sound.begin() + to * 2);
}

// Runs writeCaptureMusic with its messages kept in said.
int musicOnly(const DemoOptions& options, std::string& said) {
    std::FILE* messages = std::tmpfile();
    // writeCaptureMusic writes its messages to this file instead of the console. It is read back
    // after the call returns.
    const int status = writeCaptureMusic(options, messages);
    std::rewind(messages);
    char buffer[1024];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, messages)) > 0;) said.append(buffer, n);
    std::fclose(messages);
    return status;
}

}  // namespace

TEST(CaptureParts, APartHoldsTheWholesFramesAndSoundToTheSample) {
    // The part covers frames [4, 9), that is frames 4 to 8: 5 of the whole's 10.
    constexpr int START = 201000, END = 202000, FPS = 10, FIRST = 4, END_FRAME = 9;
    DemoOptions whole = captureOptions(scratch("whole.mkv"), START, END, FPS);
    whole.lossless = true;
    ASSERT_EQ(capture(whole), 0);
    DemoOptions part = whole;
    part.capturePath = scratch("part.mkv");
    part.firstFrame = FIRST;
    part.endFrame = END_FRAME;
    std::string messages;
    ASSERT_EQ(capture(part, &messages), 0) << messages;
    EXPECT_NE(messages.find("5 frames"), std::string::npos) << messages;

    const DecodedMedia all = decode(whole.capturePath), piece = decode(part.capturePath);
    ASSERT_EQ(all.pictures.size(), 10u);
    // The part's frames sit at index k - FIRST, so part frame 0 is whole frame 4.
    ASSERT_EQ(piece.pictures.size(), static_cast<size_t>(END_FRAME - FIRST));
    for (int k = FIRST; k < END_FRAME; ++k)
        EXPECT_TRUE(piece.pictures[static_cast<size_t>(k - FIRST)] == all.pictures[static_cast<size_t>(k)]) << k;
    // At 4410 sound frames per picture this is about 17640 to 39690. The part's sound starts where
    // the whole's sound for frame 4 starts.
    const int64_t from = captureSoundFrames(FIRST, FPS, 44100), to = captureSoundFrames(END_FRAME, FPS, 44100);
    ASSERT_EQ(piece.soundFrames, to - from);
    EXPECT_TRUE(piece.sound == soundSpan(all, from, to)) << "the part's sound is not the whole's from frame 4";
}

TEST(CaptureParts, TheMusicAloneIsTheWholeCapturesSound) {
    // 1 s at 7 fps is 7 frames. The smaller 160x120 size keeps the run short.
    constexpr int START = 239000, END = 240000, FPS = 7;  // the final fade
    DemoOptions whole = captureOptions(scratch("fade.mkv"), START, END, FPS);
    whole.lossless = true;
    whole.size = {160, 120};
    ASSERT_EQ(capture(whole), 0);
    const DecodedMedia all = decode(whole.capturePath);
    // The music-only files below must match this track exactly.
    ASSERT_EQ(all.soundFrames, captureSoundFrames(7, FPS, 44100));
    for (const char* name : {"music.flac", "music.wav"}) {
        DemoOptions o = whole;
        // Clears the capture path so that only the music is written.
        o.capturePath.clear();
        o.musicOnlyPath = scratch(name);
        std::string said;
        ASSERT_EQ(musicOnly(o, said), 0) << name << ": " << said;
        const DecodedMedia alone = decode(o.musicOnlyPath);
        EXPECT_EQ(alone.videoStreams, 0) << name;
        EXPECT_EQ(alone.sampleRate, 44100) << name;
        EXPECT_TRUE(alone.sound == all.sound) << name << " is not the capture's sound";
        EXPECT_FALSE(fs::exists(o.musicOnlyPath + ".part"));
    }
    DemoOptions wrong = whole;
    wrong.musicOnlyPath = scratch("music.mp3");
    std::string said;
    EXPECT_EQ(musicOnly(wrong, said), 1);
    EXPECT_NE(said.find("name the file .flac or .wav"), std::string::npos) << said;
    // A refused name leaves no file behind.
    EXPECT_FALSE(fs::exists(wrong.musicOnlyPath));
}

TEST(CaptureSupersample, FramesAreTheSameAtOneAndTwoThreadsAndDifferOnlyInPlaces) {
    constexpr int START = 60000, END = 60300, FPS = 10;
    std::vector<DecodedMedia> runs;
    // Run 0 is plain rendering on one thread. Runs 1 and 2 supersample by 2 on one and two
    // threads.
    for (int threads : {0, 1, 2}) {
        DemoOptions o = captureOptions(scratch("super.mkv"), START, END, FPS);
        o.lossless = true;
        o.music = false;
        o.threads = threads == 0 ? 1 : threads;
        o.supersample = threads == 0 ? 0 : 2;
        ASSERT_EQ(capture(o), 0) << threads;
        runs.push_back(decode(o.capturePath));
        // 300 ms at 10 fps is 3 frames.
        ASSERT_EQ(runs.back().pictures.size(), 3u);
    }
    const DecodedMedia &plain = runs[0], &one = runs[1], &two = runs[2];
    for (size_t f = 0; f < 3; ++f) {
        // Supersampled frames must be identical whatever the thread count.
        EXPECT_TRUE(one.pictures[f] == two.pictures[f]) << "frame " << f << " depends on the threads";
        // Antialiasing changes edges and fine detail, not the picture: few
        // pixels change much, and the means of 8 x 8 blocks (what is left
        // of the picture without its edges and fine detail) hardly move.
        const std::vector<uint32_t>&a = plain.pictures[f], &b = one.pictures[f];
        EXPECT_FALSE(a == b) << "frame " << f << " was not supersampled";
        long far = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) >
                    32) {
                    ++far;
                    break;
                }
        EXPECT_LT(static_cast<double>(far) / static_cast<double>(a.size()), 0.1) << "frame " << f;
        constexpr int BLOCK = 8, W = 320, H = 240;
        double blockDifference = 0.0;
        for (int by = 0; by < H; by += BLOCK)
            for (int bx = 0; bx < W; bx += BLOCK)
                for (int shift : {0, 8, 16}) {
                    int sumA = 0, sumB = 0;
                    for (int y = by; y < by + BLOCK; ++y)
                        for (int x = bx; x < bx + BLOCK; ++x) {
                            sumA += static_cast<int>((a[static_cast<size_t>(y * W + x)] >> shift) & 0xFF);
                            sumB += static_cast<int>((b[static_cast<size_t>(y * W + x)] >> shift) & 0xFF);
                        }
                    blockDifference += std::abs(sumA - sumB) / static_cast<double>(BLOCK * BLOCK);
                }
        // The mean of all 40 * 30 blocks times 3 channels, 3600 values in all, must be under 4
        // levels.
        EXPECT_LT(blockDifference / (3.0 * (W / BLOCK) * (H / BLOCK)), 4.0) << "frame " << f;
    }
}

TEST(CaptureSizes, H264TakesEverySizeAtItsLevelAndRefusesOddSides) {
    struct Case {
        int width, height, fps, level;
    };
    // Levels are given as ten times the H.264 level number, so 21 is level 2.1. At 7680x4320 and
    // 240 fps no level fits, and 0 comes back.
    const Case levels[] = {{320, 240, 60, 21},   {640, 480, 60, 31},    {1920, 1080, 30, 40},
                           {1920, 1080, 60, 42}, {3840, 2160, 30, 51},  {3840, 2160, 60, 52},
                           {7680, 4320, 60, 61}, {7680, 4320, 120, 62}, {7680, 4320, 240, 0}};
    for (const Case& c : levels)
        EXPECT_EQ(h264LevelFor(c.width, c.height, c.fps), c.level) << c.width << "x" << c.height;

    if (!h264Available()) GTEST_SKIP() << "this FFmpeg has no libx264";
    // One frame at 4K, labelled with the level the size needs.
    DemoOptions big = captureOptions(scratch("uhd.mp4"), 60000, 60016, 60);
    big.size = {3840, 2160};
    big.music = false;
    ASSERT_EQ(capture(big), 0);
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_open_input(&format, big.capturePath.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    EXPECT_EQ(format->streams[0]->codecpar->width, 3840);
    EXPECT_EQ(format->streams[0]->codecpar->height, 2160);
    // The stream header carries level 52, the level h264LevelFor gives for 3840x2160 at 60 fps.
    EXPECT_EQ(format->streams[0]->codecpar->level, 52);
    avformat_close_input(&format);

    // Odd sides: refused for H.264, taken by FFV1.
    DemoOptions odd = captureOptions(scratch("odd.mp4"), 60000, 60100, 10);
    odd.size = {321, 241};
    std::string messages;
    EXPECT_EQ(capture(odd, &messages), 1);
    // The refusal names the size it got.
    EXPECT_NE(messages.find("H.264 needs even sides, not 321x241"), std::string::npos) << messages;
    expectNothingLeft(odd.capturePath);
    odd.capturePath = scratch("odd.mkv");
    odd.lossless = true;
    // The same odd size is accepted for a lossless .mkv. 100 ms at 10 fps is one frame.
    ASSERT_EQ(capture(odd), 0);
    const DecodedMedia media = decode(odd.capturePath);
    EXPECT_EQ(media.width, 321);
    EXPECT_EQ(media.height, 241);
    EXPECT_EQ(media.videoFrames, 1);
}
