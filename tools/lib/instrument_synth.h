// Synthesised instruments of the show's music, each one 16-bit sample
// computed from code. Pitched samples are made at SAMPLE_RATE with a period
// of PERIOD frames, so that with a relative note of +24 the tracker's C-4
// plays middle C (261.3 Hz, 2 cents flat, the same for every instrument).
// Drums are made at the same rate and played at C-4.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/vecmath.h"
#include "lib/random.h"
#include "lib/xm_module.h"

class InstrumentSynth {
public:
    static constexpr double SAMPLE_RATE = 33452.0;  // the format's C-4 rate, two octaves up
    static constexpr int PERIOD = 128;              // frames per cycle of the fundamental
    static constexpr int RELATIVE_NOTE = 24;

    // Warm pad: five detuned band-limited saws (126 to 130 cycles per loop,
    // about 14 cents apart), soft attack and release.
    static XmInstrument pad() {
        constexpr int LOOP = PERIOD * 128;
        std::vector<double> wave(LOOP, 0.0);
        Random random(901);
        const int cycles[5] = {126, 127, 128, 129, 130};
        const double level[5] = {0.45, 0.7, 1.0, 0.7, 0.45};
        for (int osc = 0; osc < 5; ++osc) {
            for (int k = 1; k <= 24; ++k) {
                double amplitude = level[osc] / std::pow(k, 1.25) / (1.0 + std::pow(k / 10.0, 2.0));
                double phase = random.unit() * 2.0 * PI;
                for (int i = 0; i < LOOP; ++i)
                    wave[i] += amplitude * std::sin(2.0 * PI * k * cycles[osc] * i / LOOP + phase);
            }
        }
        XmInstrument in = pitched("pad", wave);
        in.loopStart = 0;
        in.loopLength = LOOP;
        in.volumeEnvelope = {{0, 0}, {12, 64}, {40, 52}};
        in.sustainPoint = 2;
        in.fadeout = 1200;
        return in;
    }

    // Round bass: a saw whose bright attack closes within 0.2 s onto a
    // steady, darker tone that loops; a sine adds the fundamental's weight.
    static XmInstrument bass() {
        constexpr int ATTACK = PERIOD * 56;  // about 0.21 s
        constexpr int LOOP = PERIOD * 16;
        const int length = ATTACK + LOOP;
        std::vector<double> wave(length, 0.0);
        for (int i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / ATTACK;
            double sweep = t < 1.0 ? (1.0 - t) * (1.0 - t) * (1.0 - t) : 0.0;
            double x = 2.0 * PI * i / PERIOD;
            double v = 0.5 * std::sin(x);
            for (int k = 1; k <= 40; ++k) {
                double steady = 1.0 / (1.0 + std::pow(k / 5.0, 4.0));
                double bright = 1.0 / (1.0 + std::pow(k / 22.0, 4.0));
                v += (steady + (bright - steady) * sweep) * std::sin(k * x) / k * 0.8;
            }
            wave[i] = v;
        }
        XmInstrument in = pitched("bass", wave);
        in.loopStart = ATTACK;
        in.loopLength = LOOP;
        in.volumeEnvelope = {{0, 64}, {10, 56}, {60, 46}};
        in.sustainPoint = 2;
        in.fadeout = 2400;
        return in;
    }

    // Singing lead: a hollow, square-like tone with a quieter detuned copy
    // (128 and 129 cycles per loop) and a delayed vibrato.
    static XmInstrument lead() {
        constexpr int LOOP = PERIOD * 128;
        std::vector<double> wave(LOOP, 0.0);
        const int cycles[2] = {128, 129};
        for (int osc = 0; osc < 2; ++osc) {
            for (int k = 1; k <= 12; ++k) {
                double amplitude = ((k & 1) ? 1.0 : 0.35) / k * (osc == 0 ? 1.0 : 0.4);
                for (int i = 0; i < LOOP; ++i)
                    wave[i] += amplitude * std::sin(2.0 * PI * k * cycles[osc] * i / LOOP + osc * 1.3);
            }
        }
        XmInstrument in = pitched("lead", wave);
        in.loopStart = 0;
        in.loopLength = LOOP;
        in.volumeEnvelope = {{0, 0}, {2, 64}, {16, 50}};
        in.sustainPoint = 2;
        in.fadeout = 3000;
        in.vibratoType = 0;
        in.vibratoSweep = 40;
        in.vibratoDepth = 3;
        in.vibratoRate = 10;
        return in;
    }

    // Soft flute: a nearly pure tone with a few quiet harmonics, a gentle
    // attack and a slower, deeper vibrato than the lead.
    static XmInstrument flute() {
        constexpr int LOOP = PERIOD * 16;
        const double harmonics[5] = {1.0, 0.22, 0.12, 0.05, 0.03};
        std::vector<double> wave(LOOP, 0.0);
        for (int k = 1; k <= 5; ++k)
            for (int i = 0; i < LOOP; ++i) wave[i] += harmonics[k - 1] * std::sin(2.0 * PI * k * i / PERIOD + 0.7 * k);
        XmInstrument in = pitched("flute", wave);
        in.loopStart = 0;
        in.loopLength = LOOP;
        in.volumeEnvelope = {{0, 0}, {6, 64}, {30, 56}};
        in.sustainPoint = 2;
        in.fadeout = 1800;
        in.vibratoSweep = 60;
        in.vibratoDepth = 5;
        in.vibratoRate = 8;
        return in;
    }

    // Glassy electric-piano bell: two-operator FM, the modulation index
    // falling as the note decays; a faint high partial adds the "tine".
    static XmInstrument bell() {
        const int length = static_cast<int>(SAMPLE_RATE * 1.6);
        std::vector<double> wave(length, 0.0);
        const double f = SAMPLE_RATE / PERIOD;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double index = 0.4 + 2.2 * std::exp(-t / 0.12);
            double body = std::sin(2.0 * PI * f * t + index * std::sin(2.0 * PI * f * t));
            double tine = 0.15 * std::exp(-t / 0.05) * std::sin(2.0 * PI * f * 7.0 * t);
            double attack = std::min(1.0, t / 0.002);
            wave[i] = attack * (body * std::exp(-t / 0.55) + tine);
        }
        return pitched("bell", wave);
    }

    // Kick: a sine falling from about 160 Hz to 45 Hz, a short click, soft clipping.
    static XmInstrument kick() {
        const int length = static_cast<int>(SAMPLE_RATE * 0.45);
        std::vector<double> wave(length, 0.0);
        Random random(902);
        double phase = 0.0, click = 0.0;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double freq = 45.0 + 115.0 * std::exp(-t / 0.035);
            phase += 2.0 * PI * freq / SAMPLE_RATE;
            click = 0.6 * click + 0.4 * (random.unit() * 2.0 - 1.0);
            double v = std::sin(phase) * std::exp(-t / 0.28) + 0.35 * click * std::exp(-t / 0.004);
            wave[i] = std::tanh(1.6 * v);
        }
        fadeTail(wave, 0.03);
        return drum("kick", wave);
    }

    // Snare: two drum-head tones and a band of noise with a longer decay.
    static XmInstrument snare() {
        const int length = static_cast<int>(SAMPLE_RATE * 0.32);
        std::vector<double> wave(length, 0.0);
        Random random(903);
        double low = 0.0, previous = 0.0;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double white = random.unit() * 2.0 - 1.0;
            low += 0.45 * (white - low);   // gentle low-pass
            double band = low - previous;  // and high-pass: a bright band
            previous = low;
            double tone = 0.55 * std::sin(2.0 * PI * 185.0 * t) + 0.3 * std::sin(2.0 * PI * 330.0 * t);
            wave[i] = std::tanh(2.5 * (tone * std::exp(-t / 0.08) + 1.5 * band * std::exp(-t / 0.12)));
        }
        fadeTail(wave, 0.03);
        return drum("snare", wave);
    }

    // Hi-hat: six detuned square waves (the classic metallic cluster) plus
    // noise, high-passed; closed is short, open rings.
    static XmInstrument hat(bool open) {
        const double decay = open ? 0.22 : 0.035;
        const int length = static_cast<int>(SAMPLE_RATE * (open ? 0.6 : 0.12));
        std::vector<double> wave(length, 0.0);
        Random random(open ? 905 : 904);
        const double freqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        double previous = 0.0, high = 0.0;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double metal = 0.0;
            for (double f : freqs) metal += std::sin(2.0 * PI * f * 3.2 * t) > 0.0 ? 1.0 : -1.0;
            double v = 0.12 * metal + (random.unit() * 2.0 - 1.0);
            high = 0.82 * (high + v - previous);  // one-pole high-pass
            previous = v;
            wave[i] = high * std::exp(-t / decay);
        }
        fadeTail(wave, 0.02);
        return drum(open ? "open hat" : "closed hat", wave);
    }

    // Crash cymbal: bright noise and metal with a long decay; reversed, the
    // same sound swells into a downbeat.
    static XmInstrument crash(bool reversed) {
        const int length = static_cast<int>(SAMPLE_RATE * 2.0);
        std::vector<double> wave(length, 0.0);
        Random random(906);
        const double freqs[6] = {310.0, 457.0, 612.0, 783.0, 1010.0, 1384.0};
        double previous = 0.0, high = 0.0;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double metal = 0.0;
            for (double f : freqs) metal += std::sin(2.0 * PI * f * 2.1 * t + f);
            double v = 0.08 * metal + (random.unit() * 2.0 - 1.0);
            high = 0.9 * (high + v - previous);
            previous = v;
            wave[i] = high * (std::exp(-t / 0.55) * 0.8 + 0.2 * std::exp(-t / 0.06)) * std::min(1.0, t / 0.001);
        }
        fadeTail(wave, 0.2);
        if (reversed) {
            std::vector<double> back(wave.rbegin(), wave.rend());
            wave = back;
        }
        return drum(reversed ? "swell" : "crash", wave);
    }

    // Tom: a pitched drum head; the note chooses its pitch (C-4 = 120 Hz).
    static XmInstrument tom() {
        const int length = static_cast<int>(SAMPLE_RATE * 0.5);
        std::vector<double> wave(length, 0.0);
        double phase = 0.0;
        for (int i = 0; i < length; ++i) {
            double t = i / SAMPLE_RATE;
            double freq = 120.0 * (1.0 + 0.35 * std::exp(-t / 0.05));
            phase += 2.0 * PI * freq / SAMPLE_RATE;
            wave[i] = std::tanh(1.3 * std::sin(phase)) * std::exp(-t / 0.2);
        }
        fadeTail(wave, 0.05);
        return drum("tom", wave);
    }

private:
    static constexpr double PEAK = 0.92;  // sample peak relative to full scale

    static std::vector<int16_t> toSamples(const std::vector<double>& wave) {
        double peak = 1e-9;
        for (double v : wave) peak = std::fmax(peak, std::fabs(v));
        std::vector<int16_t> out(wave.size());
        for (size_t i = 0; i < wave.size(); ++i)
            out[i] = static_cast<int16_t>(std::lround(wave[i] / peak * PEAK * 32767.0));
        return out;
    }

    // Fades the last part of a one-shot sample to zero so it never clicks.
    static void fadeTail(std::vector<double>& wave, double seconds) {
        int n = std::min(static_cast<int>(seconds * SAMPLE_RATE), static_cast<int>(wave.size()));
        for (int i = 0; i < n; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / n;
    }

    static XmInstrument pitched(const char* name, const std::vector<double>& wave) {
        XmInstrument in;
        in.name = name;
        in.sample = toSamples(wave);
        in.relativeNote = RELATIVE_NOTE;
        return in;
    }

    static XmInstrument drum(const char* name, const std::vector<double>& wave) {
        XmInstrument in = pitched(name, wave);
        return in;
    }
};
