// Builder and writer of an Extended Module (XM, version 1.04): instruments
// with one 16-bit sample each, patterns of cells, the order list. Written
// the way the format's reference tracker writes it (packed pattern data,
// delta-coded samples, 263-byte instrument headers).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// One pattern cell. note: 1 = C-0 .. 96 = B-7, 97 = key off, 0 = none;
// volume: 0 = none, 0x10 .. 0x50 = set volume 0 .. 64.
struct XmCell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct XmInstrument {
    std::string name;
    std::vector<int16_t> sample;                      // 16-bit signed sample data
    int loopStart = 0;                                // in sample frames
    int loopLength = 0;                               // 0: no loop
    int volume = 64;                                  // 0 .. 64
    int panning = 128;                                // 0 .. 255
    int relativeNote = 0;                             // semitones added to every note
    int finetune = 0;                                 // -128 .. 127
    std::vector<std::pair<int, int>> volumeEnvelope;  // (tick, 0 .. 64); empty: none
    int sustainPoint = -1;                            // index into volumeEnvelope, -1: none
    int fadeout = 0;                                  // per tick after key off, 0 .. 4095
    int vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmPattern {
    int rows;
    std::vector<XmCell> cells;  // rows x channels, row after row
};

class XmModule {
public:
    XmModule(std::string moduleName, int channelCount, int ticksPerRow, int beatsPerMinute)
        : name(std::move(moduleName)), channels(channelCount), speed(ticksPerRow), tempo(beatsPerMinute) {}

    // Returns the instrument number (1-based) as used in cells.
    int addInstrument(const XmInstrument& instrument) {
        instruments.push_back(instrument);
        return static_cast<int>(instruments.size());
    }

    // Appends a pattern and plays it next in the order list.
    void appendPattern(const XmPattern& pattern) {
        order.push_back(static_cast<uint8_t>(patterns.size()));
        patterns.push_back(pattern);
    }

    int channelCount() const { return channels; }

    bool write(const char* path) const {
        std::vector<uint8_t> out;
        // Step: module header.
        putText(out, "Extended Module: ", 17);
        putText(out, name, 20);
        out.push_back(0x1A);
        putText(out, "orvanel make_music", 20);
        put16(out, 0x0104);
        put32(out, 276);
        put16(out, static_cast<uint16_t>(order.size()));
        put16(out, 0);  // restart position
        put16(out, static_cast<uint16_t>(channels));
        put16(out, static_cast<uint16_t>(patterns.size()));
        put16(out, static_cast<uint16_t>(instruments.size()));
        put16(out, 1);  // linear frequency table
        put16(out, static_cast<uint16_t>(speed));
        put16(out, static_cast<uint16_t>(tempo));
        for (int i = 0; i < 256; ++i) out.push_back(i < static_cast<int>(order.size()) ? order[i] : 0);
        // Step: patterns, packed.
        for (const XmPattern& p : patterns) {
            std::vector<uint8_t> data;
            for (const XmCell& c : p.cells) packCell(data, c);
            put32(out, 9);
            out.push_back(0);
            put16(out, static_cast<uint16_t>(p.rows));
            put16(out, static_cast<uint16_t>(data.size()));
            out.insert(out.end(), data.begin(), data.end());
        }
        // Step: instruments, each with its one sample.
        for (const XmInstrument& in : instruments) writeInstrument(out, in);
        FILE* f = std::fopen(path, "wb");
        if (!f) return false;
        bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    static void put16(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v & 255));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 255));
    }
    static void putText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
        for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }

    // Packed cell: a flag byte naming the fields that follow; an empty cell is one byte.
    static void packCell(std::vector<uint8_t>& data, const XmCell& c) {
        uint8_t flags = 0x80;
        if (c.note) flags |= 1;
        if (c.instrument) flags |= 2;
        if (c.volume) flags |= 4;
        if (c.effect) flags |= 8;
        if (c.param) flags |= 16;
        data.push_back(flags);
        if (c.note) data.push_back(c.note);
        if (c.instrument) data.push_back(c.instrument);
        if (c.volume) data.push_back(c.volume);
        if (c.effect) data.push_back(c.effect);
        if (c.param) data.push_back(c.param);
    }

    static void writeInstrument(std::vector<uint8_t>& out, const XmInstrument& in) {
        constexpr uint32_t INSTRUMENT_HEADER_SIZE = 263;
        size_t start = out.size();
        put32(out, INSTRUMENT_HEADER_SIZE);
        putText(out, in.name, 22);
        out.push_back(0);
        put16(out, 1);                                  // one sample
        put32(out, 40);                                 // sample header size
        for (int i = 0; i < 96; ++i) out.push_back(0);  // every note plays sample 0
        // Volume envelope (12 points), then an unused panning envelope.
        for (int i = 0; i < 12; ++i) {
            bool used = i < static_cast<int>(in.volumeEnvelope.size());
            put16(out, used ? static_cast<uint16_t>(in.volumeEnvelope[i].first) : 0);
            put16(out, used ? static_cast<uint16_t>(in.volumeEnvelope[i].second) : 0);
        }
        for (int i = 0; i < 24; ++i) put16(out, 0);
        out.push_back(static_cast<uint8_t>(in.volumeEnvelope.size()));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(in.sustainPoint < 0 ? 0 : in.sustainPoint));
        out.push_back(0);
        out.push_back(0);
        out.push_back(0);
        out.push_back(0);
        out.push_back(0);
        uint8_t volumeType = 0;
        if (!in.volumeEnvelope.empty()) volumeType |= 1;
        if (in.sustainPoint >= 0) volumeType |= 2;
        out.push_back(volumeType);
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(in.vibratoType));
        out.push_back(static_cast<uint8_t>(in.vibratoSweep));
        out.push_back(static_cast<uint8_t>(in.vibratoDepth));
        out.push_back(static_cast<uint8_t>(in.vibratoRate));
        put16(out, static_cast<uint16_t>(in.fadeout));
        while (out.size() - start < INSTRUMENT_HEADER_SIZE) out.push_back(0);
        // Sample header; lengths in bytes.
        uint32_t frames = static_cast<uint32_t>(in.sample.size());
        put32(out, frames * 2);
        put32(out, static_cast<uint32_t>(in.loopStart) * 2);
        put32(out, static_cast<uint32_t>(in.loopLength) * 2);
        out.push_back(static_cast<uint8_t>(in.volume));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(in.finetune)));
        out.push_back(static_cast<uint8_t>((in.loopLength > 0 ? 1 : 0) | 0x10));
        out.push_back(static_cast<uint8_t>(in.panning));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(in.relativeNote)));
        out.push_back(0);
        putText(out, in.name, 22);
        // Delta-coded sample data.
        int16_t previous = 0;
        for (int16_t s : in.sample) {
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(s - previous)));
            previous = s;
        }
    }

    std::string name;
    int channels;
    int speed;
    int tempo;
    std::vector<XmInstrument> instruments;
    std::vector<XmPattern> patterns;
    std::vector<uint8_t> order;
};
