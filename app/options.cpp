/*
 * Reads the command line into DemoOptions in two passes. getopt_long walks the words, and each
 * case checks its value, stores it in options and notes in local flags which options appeared;
 * --help, --version and the first bad value return at once. After the loop, the cross-checks turn
 * away options given without the mode they belong to, or modes that exclude each other. The last
 * step defaults the size to auto for a show started without the dialog. The caller prints out or
 * err and exits or runs according to the ParseResult.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <getopt.h>

#include "output/capture.h"
#include "tracer/renderpool.h"

namespace {

// Ends in a newline so that the caller can print out as it is, like HELP_TEXT.
constexpr const char* VERSION_TEXT = "Orvanel II 2.0.0\n";
// Upper bound for --frames N; the help text and the error message repeat the 10000.
constexpr int MAX_BENCHMARK_FRAMES = 10000;  // frames per scene window
// The capture rate limits checked for --fps; the messages name 1 and 240.
constexpr int MIN_CAPTURE_FPS = 1;
constexpr int MAX_CAPTURE_FPS = 240;
// Checked against n, which is rays per side, so 8 means 64 rays per pixel.
constexpr int MAX_SUPERSAMPLE = 8;  // --supersample: up to 8 x 8 rays per pixel
// Only the top is checked: readWholeNumber already refuses negatives, so 0, the
// as-fast-as-possible setting, passes.
constexpr int MAX_SHOW_FPS = 1000;  // the largest --max-fps

// Also the source of the manual page (cmake/manpage.cmake): a line ending in
// ':' opens a section, "  TERM  text" is an entry, deeper lines continue it.
const char* const HELP_TEXT =
    "Usage: orvanel2 [options]\n"
    "A four-minute real-time ray-tracing show. Without options the options\n"
    "dialog comes first; Escape ends the show.\n"
    "\n"
    "Every option that takes a value accepts it as the next word or after '='\n"
    "(--resolution=640x480).\n"
    "\n"
    "Options:\n"
    "  --help                    show this text and exit\n"
    "  --version                 show the version and exit\n"
    "  --resolution WxH          size of the picture: any, both sides even, from\n"
    "                            160x120 to 7680x4320 (such as 1920x1080), or auto:\n"
    "                            the largest of the display's shape that this\n"
    "                            machine shows smoothly, found by a short\n"
    "                            calibration, or a sharper one near it that fills\n"
    "                            the display by a whole enlargement (the default\n"
    "                            with --no-dialog; 320x240 for --screenshot,\n"
    "                            --benchmark and --capture); full screen scales a\n"
    "                            smaller picture up to fill the display\n"
    "  --windowed                show in a window\n"
    "  --fullscreen              show full screen (default)\n"
    "  --scale N                 open the window N times larger, 1..8 (pixels\n"
    "                            repeated; auto chooses the largest that fits);\n"
    "                            the window can be resized, full screen always\n"
    "                            fills the display\n"
    "  --no-music                no music\n"
    "  --no-dialog               start the show at once with these options\n"
    "  --start MS                start the show clock at MS milliseconds\n"
    "  --loop                    start the show again at its end instead of exiting\n"
    "  --fps-counter             show frames per second in a corner\n"
    "  --max-fps N               draw at most N frames per second, 0..1000; 0 draws\n"
    "                            as fast as possible (default: the display's\n"
    "                            refresh rate, 60 when it is not known)\n"
    "  --data DIR                read the show's data from DIR\n"
    "  --screenshot MS FILE.png  render the frame at MS milliseconds into a PNG\n"
    "                            file, without a window, and exit\n"
    "  --benchmark               render 20 frames of every scene without a window\n"
    "                            as fast as possible and print frame times and rays\n"
    "  --reference               with --benchmark: also trace every pixel of the\n"
    "                            same frames and print the picture difference\n"
    "  --frames N                with --benchmark: N frames per scene (1..10000)\n"
    "  --format text|csv         with --benchmark: the tables (default) or one\n"
    "                            comma-separated line per scene\n"
    "  --threads N               trace with N threads (1..64); the default is one\n"
    "                            per online processor, 1 traces on the main thread\n"
    "  --capture FILE            record the show without a window into a video\n"
    "                            file with its music: FILE.mp4 or FILE.mkv\n"
    "                            (H.264 and AAC), or a folder FOLDER/ of PNG\n"
    "                            frames 000000.png, ... and music.wav; written as\n"
    "                            FILE.part, which Ctrl-C leaves closed with the\n"
    "                            frames so far\n"
    "  --end MS                  with --capture: stop at MS milliseconds\n"
    "                            (default 240000, the end of the show)\n"
    "  --fps N                   with --capture: N frames per second (1..240,\n"
    "                            default 60)\n"
    "  --lossless                with --capture: FFV1 video and FLAC audio in .mkv,\n"
    "                            decoding to exactly the rendered pixels\n"
    "  --supersample N           with --capture or --screenshot: trace every pixel\n"
    "                            with N x N rays (1..8) and average them, for\n"
    "                            offline quality (the live show is unchanged)\n"
    "  --frames A:B              with --capture: record only frames A to B-1 of the\n"
    "                            capture's frames (frame k at --start + k*1000/fps\n"
    "                            ms), so that parts made apart join exactly\n"
    "  --resume                  with --capture FILE.mkv --lossless: go on from\n"
    "                            the frames that a stopped run of the same command\n"
    "                            left in FILE.mkv.part, without drawing them again\n"
    "  --music-only FILE         render the music of the capture that --start,\n"
    "                            --end and --fps describe into FILE.flac or FILE.wav\n"
    "                            and nothing else (for parts made with --no-music)\n"
    "\n"
    "Keys during the show:\n"
    "  Escape                    end the show (when released)\n"
    "  Space                     pause and resume the picture and the music\n"
    "  Page Down, Page Up        jump 10 seconds forward, back\n"
    "  Home                      back to the start of the show\n"
    "  F11, Alt+Enter            switch between full screen and a window\n"
    "  M                         mute and unmute the music (it plays on)\n"
    "  +, -                      music louder, quieter, in steps of 10 per cent\n"
    "                            (also = and the keypad's + and -)\n"
    "  H, ?                      show and hide the list of these keys\n"
    "  arrows, W A S D R F Q E   steer the camera in Rarav Ovuvazuzi and Redud Izud\n"
    "  P, L, F1                  in those scenes: record a camera key into\n"
    "                            paths/default.pth of the user's data folder, pause\n"
    "                            their animation, show where the renderer traced\n"
    "                            its samples\n"
    "\n"
    "Files:\n"
    "  The show's data is read from data/ in the current folder, else from data/\n"
    "  next to the program, else from the installed data folder\n"
    "  (share/orvanel2 beside the program's bin folder); --data DIR chooses the\n"
    "  folder. Recorded camera keys go to\n"
    "  $XDG_DATA_HOME/orvanel2/paths/default.pth; the options dialog keeps its\n"
    "  last choices in $XDG_CONFIG_HOME/orvanel2/settings (lines key=value; a\n"
    "  damaged file is ignored). Auto keeps its last choice for each display in\n"
    "  $XDG_CACHE_HOME/orvanel2/auto-size.\n"
    "\n"
    "Problems:\n"
    "  During the show a problem (no sound device, a damaged data file) is drawn\n"
    "  over the picture for a few seconds and written to standard error, and the\n"
    "  show goes on. The options dialog shows what it finds while it waits in one\n"
    "  box. A problem the show cannot run without says so in its box and on\n"
    "  standard error, and the program ends.\n"
    "\n"
    "Environment:\n"
    "  XDG_DATA_HOME             the user's data folder (default ~/.local/share)\n"
    "  XDG_CONFIG_HOME           the user's config folder (default ~/.config)\n"
    "  XDG_CACHE_HOME            the user's cache folder (default ~/.cache)\n"
    "  DISPLAY                   the X display the show and the dialog open on\n"
    "  SDL_VIDEODRIVER           SDL's video driver, if not X11 (dummy: no window)\n"
    "  SDL_AUDIODRIVER           SDL's sound driver (dummy: silent)\n"
    "\n"
    "Exit status:\n"
    "  0 after the show, 1 when it cannot start, 2 for a bad command line,\n"
    "  130 and 143 when SIGINT or SIGTERM ended it.\n";

// A whole decimal number, 0 .. 2^31 - 1 (milliseconds, frames, a scale).
bool readWholeNumber(const char* text, int& value) {
    // A leading digit is required because strtol would otherwise skip spaces and accept a sign, so
    // " 5", "+5" and "-5" are all refused here, as are null and "".
    if (text == nullptr || *text < '0' || *text > '9') return false;
    // Cleared first so that the errno test below sees only an ERANGE raised by this strtol call.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // A non-empty rest refuses "12ms". The explicit upper bound matters where long is 64 bits:
    // "3000000000" then fits a long without ERANGE but would not fit the int.
    if (errno != 0 || *end != '\0' || v < 0 || v > 2147483647L) return false;
    // value is written only on success, so a failed read leaves the caller's field as it was.
    value = static_cast<int>(v);
    return true;
}

// Long options; the values returned by getopt_long for them.
enum OptionId {
    // Equal to 'h', the only letter in SHORT_OPTIONS, so -h and --help arrive as the same value
    // and share one case.
    OPT_HELP = 'h',
    // The long-only ids start at 1000 and count up, which keeps them apart from any character
    // getopt_long returns, including '?' and ':'.
    OPT_VERSION = 1000,
    OPT_RESOLUTION,
    OPT_WINDOWED,
    OPT_FULLSCREEN,
    OPT_NO_MUSIC,
    OPT_NO_DIALOG,
    OPT_START,
    OPT_SCREENSHOT,
    OPT_BENCHMARK,
    OPT_REFERENCE,
    OPT_FRAMES,
    OPT_THREADS,
    OPT_FORMAT,
    OPT_SCALE,
    OPT_LOOP,
    OPT_FPS_COUNTER,
    OPT_DATA,
    OPT_CAPTURE,
    OPT_END,
    OPT_FPS,
    OPT_LOSSLESS,
    OPT_SUPERSAMPLE,
    OPT_MUSIC_ONLY,
    OPT_MAX_FPS,
    OPT_RESUME,
};

// With a null flag pointer, getopt_long returns the fourth field; the all-zero entry ends the
// table as getopt_long requires.
const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"resolution", required_argument, nullptr, OPT_RESOLUTION},
    {"windowed", no_argument, nullptr, OPT_WINDOWED},
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"no-music", no_argument, nullptr, OPT_NO_MUSIC},
    {"no-dialog", no_argument, nullptr, OPT_NO_DIALOG},
    {"start", required_argument, nullptr, OPT_START},
    {"screenshot", required_argument, nullptr, OPT_SCREENSHOT},  // MS, then FILE as the next word
    {"benchmark", no_argument, nullptr, OPT_BENCHMARK},
    {"reference", no_argument, nullptr, OPT_REFERENCE},
    {"frames", required_argument, nullptr, OPT_FRAMES},
    {"threads", required_argument, nullptr, OPT_THREADS},
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"loop", no_argument, nullptr, OPT_LOOP},
    {"fps-counter", no_argument, nullptr, OPT_FPS_COUNTER},
    {"data", required_argument, nullptr, OPT_DATA},
    {"capture", required_argument, nullptr, OPT_CAPTURE},
    {"end", required_argument, nullptr, OPT_END},
    {"fps", required_argument, nullptr, OPT_FPS},
    {"lossless", no_argument, nullptr, OPT_LOSSLESS},
    {"supersample", required_argument, nullptr, OPT_SUPERSAMPLE},
    {"music-only", required_argument, nullptr, OPT_MUSIC_ONLY},
    {"max-fps", required_argument, nullptr, OPT_MAX_FPS},
    {"resume", no_argument, nullptr, OPT_RESUME},
    {nullptr, 0, nullptr, 0},
};

// "+": stop at the first word that is no option instead of reordering argv;
// ":": report a missing value as ':' rather than printing anything.
constexpr const char* SHORT_OPTIONS = "+:h";

// Wraps the word in single quotes for error messages; a null word becomes ''.
std::string quoted(const char* text) { return std::string("'") + (text != nullptr ? text : "") + "'"; }

// "A:B" with whole numbers A < B into first and end.
bool readFrameRange(const char* text, int& first, int& end) {
    // Splits at the first colon: "10:20" gives first 10 and end 20. "20:10" and "5:5" fail the A <
    // B test. "1:2:3" fails because "2:3" is no whole number. first may already be written when
    // the result is false.
    const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
    if (colon == nullptr) return false;
    const std::string a(text, colon);
    return readWholeNumber(a.c_str(), first) && readWholeNumber(colon + 1, end) && first < end;
}

}  // namespace

// Fills only the fields the words name, so options keeps its defaults for everything else; out is
// set only for Exit, err only for Error.
ParseResult parseOptions(int argc, const char* const* argv, DemoOptions& options, std::string& out, std::string& err) {
    // getopt_long keeps its place in globals and wants a writable argv.
    std::vector<char*> args;
    // Only the pointer array is copied; the strings are argv's own, so argv[optind] below names
    // the same word as args[optind].
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    // The null entry after the last word keeps the argv[argc] == nullptr convention.
    args.push_back(nullptr);
    // Resetting optind also lets parseOptions run more than once in one process.
    optind = 0;  // start afresh (GNU: also re-reads the option string)
    opterr = 0;  // messages are ours

    // These flags record that an option appeared, which the stored values alone cannot show
    // because the fields have defaults; only the checks after the loop read them.
    bool hasFrames = false;
    bool hasFrameRange = false;  // --frames A:B, the capture's
    bool hasFormat = false;
    bool hasCaptureSetting = false;  // --end, --fps or --lossless
    bool hasResolution = false;      // --resolution given
    for (;;) {
        // For a required_argument option, getopt_long either sets optarg or returns ':', so value
        // is non-null in every case below that reads it.
        const int id = getopt_long(argc, args.data(), SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        if (id == -1) break;
        const char* value = optarg;
        switch (id) {
            case OPT_HELP:
                out = HELP_TEXT;
                return ParseResult::Exit;
            case OPT_VERSION:
                out = VERSION_TEXT;
                return ParseResult::Exit;
            case OPT_RESOLUTION: {
                hasResolution = true;
                // auto only sets autoSize and leaves options.size as it was.
                if (isAutoResolution(value)) {
                    options.autoSize = true;
                    break;
                }
                // parseResolution writes the parsed size into options.size.
                if (!parseResolution(value, options.size)) {
                    err = "orvanel2: unsupported resolution " + quoted(value) +
                          "; give WIDTHxHEIGHT, both even, from 160x120 to 7680x4320 (such as 1920x1080), or "
                          "auto\n";
                    return ParseResult::Error;
                }
                // The last --resolution wins: "--resolution auto --resolution 640x480" ends with a
                // fixed size.
                options.autoSize = false;
                break;
            }
            case OPT_WINDOWED:
                options.windowed = true;
                break;
            case OPT_FULLSCREEN:
                options.windowed = false;
                break;
            case OPT_NO_MUSIC:
                options.music = false;
                break;
            case OPT_NO_DIALOG:
                options.showDialog = false;
                break;
            case OPT_START:
                if (!readWholeNumber(value, options.startMs)) {
                    err = "orvanel2: --start needs a number of milliseconds, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                // The show ends at SHOW_END_MS: a start there or later would show nothing.
                if (options.startMs >= SHOW_END_MS) {
                    // SHOW_END_MS - 1 is the last start the message offers.
                    err = "orvanel2: --start lies past the end of the show; give 0 to " +
                          std::to_string(SHOW_END_MS - 1) + " milliseconds, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                break;
            case OPT_SCREENSHOT: {
                // Two values: the milliseconds, then the file as the next word.
                const char* file = optind < argc ? argv[optind] : nullptr;
                // The millisecond value and the file word are both required; a missing or empty
                // file word is refused alongside a bad number.
                if (!readWholeNumber(value, options.screenshotMs) || file == nullptr || *file == '\0') {
                    err = "orvanel2: --screenshot needs a number of milliseconds and a PNG file name\n";
                    return ParseResult::Error;
                }
                options.screenshot = true;
                options.screenshotPath = file;
                // Steps past the file word. Without this, the "+" mode would end the scan at
                // "a.png" in "--screenshot 5000 a.png --windowed", and the check after the loop
                // would call the file an unexpected argument.
                ++optind;
                break;
            }
            case OPT_BENCHMARK:
                options.benchmark = true;
                break;
            case OPT_REFERENCE:
                options.reference = true;
                break;
            case OPT_FRAMES: {
                // A:B: the capture's frames A to B - 1.
                if (std::strchr(value, ':') != nullptr) {
                    if (!readFrameRange(value, options.firstFrame, options.endFrame)) {
                        err = "orvanel2: --frames A:B needs whole numbers A < B, not " + quoted(value) + "\n";
                        return ParseResult::Error;
                    }
                    hasFrameRange = true;
                    break;
                }
                // A whole number within the frame limits.
                int frames = 0;
                // Unlike the range form, N must lie within 1..MAX_BENCHMARK_FRAMES.
                if (!readWholeNumber(value, frames) || frames < 1 || frames > MAX_BENCHMARK_FRAMES) {
                    err = "orvanel2: --frames needs a number of frames from 1 to 10000, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                options.benchmarkFrames = frames;
                hasFrames = true;
                break;
            }
            case OPT_THREADS: {
                int threads = 0;
                // MAX_RENDER_THREADS comes from the render pool; the message states it as 64.
                if (!readWholeNumber(value, threads) || threads < 1 || threads > MAX_RENDER_THREADS) {
                    err = "orvanel2: --threads needs a number of threads from 1 to 64, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                options.threads = threads;
                break;
            }
            case OPT_FORMAT:
                // Only an exact, case-sensitive "text" or "csv" passes.
                if (std::strcmp(value, "csv") != 0 && std::strcmp(value, "text") != 0) {
                    err = "orvanel2: --format is text or csv, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                // "text" leaves benchmarkCsv false, so a later --format overrides an earlier one.
                options.benchmarkCsv = std::strcmp(value, "csv") == 0;
                hasFormat = true;
                break;
            case OPT_SCALE: {
                int scale = 0;
                // Both --scale and the header's MAX_WINDOW_SCALE bound the window enlargement; the
                // message prints the constant.
                if (!readWholeNumber(value, scale) || scale < 1 || scale > MAX_WINDOW_SCALE) {
                    err = "orvanel2: --scale needs a whole number from 1 to " + std::to_string(MAX_WINDOW_SCALE) +
                          ", not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                options.windowScale = scale;
                break;
            }
            case OPT_LOOP:
                options.loop = true;
                break;
            case OPT_FPS_COUNTER:
                options.fpsCounter = true;
                break;
            case OPT_DATA:
                // "--data=" gives an empty value rather than a missing one, so it reaches this
                // check and not the ':' case.
                if (*value == '\0') {
                    err = "orvanel2: --data needs a folder\n";
                    return ParseResult::Error;
                }
                options.dataFolder = value;
                break;
            case OPT_CAPTURE:
                if (*value == '\0') {
                    err = "orvanel2: --capture needs a file name\n";
                    return ParseResult::Error;
                }
                options.capturePath = value;
                break;
            case OPT_END:
                // No upper bound is set here; the only limit on --end is the comparison with
                // --start after the loop.
                if (!readWholeNumber(value, options.endMs)) {
                    err = "orvanel2: --end needs a number of milliseconds, not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                hasCaptureSetting = true;
                break;
            case OPT_FPS: {
                // A whole number like the milliseconds, within the rates a video player takes.
                int fps = 0;
                // Both ends are checked, so --fps 0 is refused even though readWholeNumber accepts
                // 0.
                if (!readWholeNumber(value, fps) || fps < MIN_CAPTURE_FPS || fps > MAX_CAPTURE_FPS) {
                    err = "orvanel2: --fps needs a number of frames per second from 1 to 240, not " + quoted(value) +
                          "\n";
                    return ParseResult::Error;
                }
                options.captureFps = fps;
                hasCaptureSetting = true;
                break;
            }
            case OPT_LOSSLESS:
                options.lossless = true;
                hasCaptureSetting = true;
                break;
            case OPT_SUPERSAMPLE: {
                int n = 0;
                if (!readWholeNumber(value, n) || n < 1 || n > MAX_SUPERSAMPLE) {
                    err = "orvanel2: --supersample needs a number of rays per pixel side from 1 to 8, not " +
                          quoted(value) + "\n";
                    return ParseResult::Error;
                }
                options.supersample = n;
                break;
            }
            case OPT_RESUME:
                options.resume = true;
                break;
            case OPT_MUSIC_ONLY:
                if (*value == '\0') {
                    err = "orvanel2: --music-only needs a file name\n";
                    return ParseResult::Error;
                }
                options.musicOnlyPath = value;
                break;
            case OPT_MAX_FPS:
                // readWholeNumber writes maxFps before the range test, but an out-of-range value
                // returns Error, so the stored number is never used.
                if (!readWholeNumber(value, options.maxFps) || options.maxFps > MAX_SHOW_FPS) {
                    err = "orvanel2: --max-fps needs a number of frames per second from 0 to " +
                          std::to_string(MAX_SHOW_FPS) + ", not " + quoted(value) + "\n";
                    return ParseResult::Error;
                }
                break;
            // ':' is returned because SHORT_OPTIONS begins with ':'. optind already points past
            // the option, so args[optind - 1] is the word that lacked its value, such as a final
            // "--start".
            case ':':
                err = std::string("orvanel2: ") + args[optind - 1] + " needs a value; see orvanel2 --help\n";
                return ParseResult::Error;
            default:
                // Every other return, in practice '?', is an unknown option or a value given to a
                // no_argument option; the message quotes the offending word.
                err = std::string("orvanel2: unknown option ") + quoted(args[optind - 1]) + "; see orvanel2 --help\n";
                return ParseResult::Error;
        }
    }
    // Since the "+" mode stops at the first non-option word, any word left over is refused. That
    // includes a word after "--", because the loop has then ended with optind on it.
    if (optind < argc) {
        err = "orvanel2: unexpected argument " + quoted(argv[optind]) + "; see orvanel2 --help\n";
        return ParseResult::Error;
    }

    // The benchmark's own options make sense only with it, and it is no screenshot.
    if (!options.benchmark && (options.reference || hasFrames || hasFormat)) {
        // hasFrames counts only the N form; the A:B form is checked against --capture below.
        err = "orvanel2: --reference, --frames and --format go with --benchmark\n";
        return ParseResult::Error;
    }
    if (options.benchmark && options.screenshot) {
        err = "orvanel2: --benchmark and --screenshot cannot be combined\n";
        return ParseResult::Error;
    }

    // The capture's own options likewise; it records a stretch of the show.
    const bool capture = !options.capturePath.empty();
    // The music-only job takes --start, --end and --fps too, so both paths count here; --lossless
    // is refused for music-only further down.
    const bool musicOnly = !options.musicOnlyPath.empty();
    // hasCaptureSetting covers --end, --fps and --lossless, each of which is meaningless without a
    // capture or a music-only job.
    if (!capture && !musicOnly && hasCaptureSetting) {
        err = "orvanel2: --end, --fps and --lossless go with --capture\n";
        return ParseResult::Error;
    }
    if (capture && (options.benchmark || options.screenshot)) {
        err = "orvanel2: --capture cannot be combined with --benchmark or --screenshot\n";
        return ParseResult::Error;
    }
    // Checked only for the two jobs that record a stretch. With the defaults, --start 250000 is
    // already refused above, and --start 60000 --end 30000 fails here.
    if ((capture || musicOnly) && options.endMs <= options.startMs) {
        err = "orvanel2: --end (" + std::to_string(options.endMs) + ") must lie after --start (" +
              std::to_string(options.startMs) + ")\n";
        return ParseResult::Error;
    }

    // Offline quality, parts of a capture and the music alone.
    if (options.supersample > 0 && !capture && !options.screenshot) {
        // Only a supersample above 0 triggers this, and it must then come with a capture or a
        // screenshot.
        err = "orvanel2: --supersample goes with --capture or --screenshot\n";
        return ParseResult::Error;
    }
    // --resume needs both --capture and --lossless; the .mkv ending named in the message is not
    // checked here.
    if (options.resume && (!capture || !options.lossless)) {
        err = "orvanel2: --resume goes with --capture FILE.mkv --lossless\n";
        return ParseResult::Error;
    }
    // The range form counts frames of a capture, so without --capture it has nothing to count.
    if (hasFrameRange && !capture) {
        err = "orvanel2: --frames A:B goes with --capture (--frames N with --benchmark)\n";
        return ParseResult::Error;
    }
    if (hasFrameRange) {
        // The range is measured against the capture's own frame count for this start, end and
        // rate; firstFrame < endFrame already holds, so only the end needs checking.
        const int total = captureFrameCount(options.startMs, options.endMs, options.captureFps);
        if (options.endFrame > total) {
            err = "orvanel2: --frames " + std::to_string(options.firstFrame) + ":" + std::to_string(options.endFrame) +
                  " reaches beyond the capture's " + std::to_string(total) + " frames\n";
            return ParseResult::Error;
        }
    }
    // Music-only is its own job: --no-music would leave nothing to render, and --lossless, a
    // capture, a benchmark or a screenshot are turned away alike.
    if (musicOnly && (capture || options.benchmark || options.screenshot || options.lossless || !options.music)) {
        err = "orvanel2: --music-only is a job of its own: it takes --start, --end and --fps only\n";
        return ParseResult::Error;
    }

    // Auto fits a display and this machine's speed; the headless runs have neither.
    const bool headless = options.benchmark || options.screenshot || capture || musicOnly;
    // Refused only when the headless run and auto were both given explicitly; the defaulting just
    // below never sets autoSize for a headless run.
    if (headless && options.autoSize) {
        err =
            "orvanel2: --resolution auto is for the show on a display; give WIDTHxHEIGHT with --screenshot, "
            "--benchmark and --capture\n";
        return ParseResult::Error;
    }
    // Started at once, the show fits the display unless told a size.
    if (!options.showDialog && !headless && !hasResolution) options.autoSize = true;
    // By here every option has been read and every cross-check has passed.
    return ParseResult::Run;
}
