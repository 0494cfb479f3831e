// Renders a music module offline with libopenmpt and reports what matters
// for the show: length, peak level, loudness per five-second window and
// the longest near-silent stretch. Optionally writes an excerpt as a WAV.
//
//   measure_music <module> [<excerpt.wav> <from s> <to s>]
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int WINDOW_SECONDS = 5;
// Each block is 441 frames, so every silent block adds 0.01 s to the run below.
constexpr int BLOCK = RATE / 100;        // 10 ms blocks for the silence test
constexpr double SILENCE_LEVEL = 0.001;  // -60 dBFS

// Clamping to 1e-12 keeps digital silence finite: a zero level reports -240 dB rather than minus
// infinity.
double toDb(double x) { return 20.0 * std::log10(std::fmax(x, 1e-12)); }

void put32(std::FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); }
void put16(std::FILE* f, uint16_t v) { std::fwrite(&v, 2, 1, f); }

// Samples are interleaved left and right, so second s starts at index s * RATE * 2; from 1.0 gives
// a = 88200. The end is clipped to what was rendered, and an empty or reversed range returns false
// before any file is created.
bool writeWav(const char* path, const std::vector<float>& stereo, double from, double to) {
    size_t a = static_cast<size_t>(from * RATE) * 2, b = std::min(stereo.size(), static_cast<size_t>(to * RATE) * 2);
    if (a >= b) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Each float becomes one 16-bit sample, so the data takes two bytes per sample; the RIFF size
    // adds the 36 header bytes after the size field itself.
    uint32_t bytes = static_cast<uint32_t>((b - a) * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, RATE);
    // Byte rate and block align both count 2 channels of 2 bytes, so one frame is 4 bytes.
    put32(f, RATE * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (size_t i = a; i < b; ++i) {
        // Clamping first keeps lround within the int16 range; the int16 then uint16 cast preserves
        // the two's-complement bits.
        float x = std::fmax(-1.0f, std::fmin(1.0f, stereo[i]));
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767.0f))));
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: measure_music <module> [<excerpt.wav> <from s> <to s>]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    openmpt::module module(bytes);
    std::printf("type %s, duration %.2f s, %d orders, %d patterns, %d channels\n", module.get_metadata("type").c_str(),
                module.get_duration_seconds(), module.get_num_orders(), module.get_num_patterns(),
                module.get_num_channels());

    // Step: render the whole module once, without looping.
    std::vector<float> stereo;
    std::vector<float> buffer(2 * 4096);
    for (;;) {
        // The call returns frames, not floats, so 2 * n values are copied; 0 means the end of the
        // song.
        size_t n = module.read_interleaved_stereo(RATE, 4096, buffer.data());
        if (n == 0) break;
        stereo.insert(stereo.end(), buffer.begin(), buffer.begin() + 2 * n);
    }
    size_t frames = stereo.size() / 2;
    std::printf("rendered %.2f s\n", static_cast<double>(frames) / RATE);

    // Step: peak and RMS per window.
    double peak = 0.0;
    for (float x : stereo) peak = std::fmax(peak, std::fabs(x));
    std::printf("peak %.4f (%.2f dBFS)\n", peak, toDb(peak));
    // A last window shorter than five seconds is clipped by min, but its label still shows a full
    // five-second range; its RMS divides by the frames it really has, both channels counted.
    for (size_t w = 0; w * WINDOW_SECONDS * RATE < frames; ++w) {
        size_t a = w * WINDOW_SECONDS * RATE, b = std::min(frames, a + WINDOW_SECONDS * RATE);
        double sum = 0.0, windowPeak = 0.0;
        for (size_t i = 2 * a; i < 2 * b; ++i) {
            sum += stereo[i] * stereo[i];
            windowPeak = std::fmax(windowPeak, std::fabs(stereo[i]));
        }
        std::printf("  %3zu-%3zu s  rms %6.1f dBFS  peak %6.1f dBFS\n", w * WINDOW_SECONDS, (w + 1) * WINDOW_SECONDS,
                    toDb(std::sqrt(sum / (2.0 * (b - a)))), toDb(windowPeak));
    }

    // Step: longest run of near-silent 10 ms blocks.
    double longest = 0.0, longestAt = 0.0, run = 0.0;
    // A trailing partial block is never tested.
    for (size_t a = 0; a + BLOCK <= frames; a += BLOCK) {
        double sum = 0.0;
        for (size_t i = 2 * a; i < 2 * (a + BLOCK); ++i) sum += stereo[i] * stereo[i];
        bool silent = std::sqrt(sum / (2.0 * BLOCK)) < SILENCE_LEVEL;
        run = silent ? run + static_cast<double>(BLOCK) / RATE : 0.0;
        if (run > longest) {
            longest = run;
            // The run's start is the end of the current block minus its length: silent blocks at a
            // = 1323 and 1764 end at 0.05 s with run 0.02, so it starts at 0.03 s.
            longestAt = static_cast<double>(a + BLOCK) / RATE - run;
        }
    }
    std::printf("longest near-silence (< -60 dBFS): %.2f s from %.2f s\n", longest, longestAt);

    if (argc == 5 && !writeWav(argv[2], stereo, std::atof(argv[3]), std::atof(argv[4]))) {
        std::fprintf(stderr, "measure_music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
