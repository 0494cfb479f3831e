// A WAV file of 16-bit stereo PCM, written without any library: the header
// first with its sizes left open, the samples, then the sizes filled in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavFile {
public:
    WavFile() = default;
    ~WavFile();  // an unfinished file is closed as it stands
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Creates the file and writes its header. False with error() set.
    bool open(const std::string& path, int sampleRate);
    // Appends frames of interleaved 16-bit stereo.
    bool writeSound(const int16_t* stereo, int frames);
    // Fills in the sizes and closes the file.
    bool finish();

    const std::string& error() const { return errorText; }

private:
    std::FILE* file = nullptr;
    std::string path;
    uint64_t dataBytes = 0;
    std::string errorText;
};
