// Composes the show's music and writes it as an Extended Module (XM):
// synthesised instruments (lib/instrument_synth.h) and a score written out
// below, section by section, following the show's time line.
//
//   make_music <output file>
//
// 120 beats per minute, four rows per beat (speed 6, tempo 120: a row lasts
// 0.125 s), sixteen rows per bar. A one-second pickup (8 rows) comes first,
// so bar b starts at row 8 + 16 b and the sections start on bar lines at the
// show's scene changes:
//   bars   0- 19   0 -  41 s  intro under the titles (calm, builds at the end)
//   bars  20- 39  41 -  81 s  A minor groove, main theme
//   bars  40- 59  81 - 121 s  C major, dreamy half-time with glassy arpeggios
//   bars  60- 79 121 - 161 s  E minor, mechanical sixteenths and a riff
//   bars  80- 99 161 - 201 s  D major climax, soaring melody
//   bars 100-121 201 - 245 s  A minor reprise of the theme under the credits,
//                             home to A minor at 235 s, a held last chord
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lib/instrument_synth.h"
#include "lib/xm_module.h"

namespace {

constexpr int CHANNELS = 16;
constexpr int ROWS_PER_BAR = 16;
constexpr int PICKUP_ROWS = 8;
constexpr int BARS = 122;
constexpr int TOTAL_ROWS = PICKUP_ROWS + BARS * ROWS_PER_BAR;  // 1960 rows = 245 s
constexpr int KEY_OFF = 97;
constexpr int EFFECT_PANNING = 0x8;
constexpr int EFFECT_GLOBAL_VOLUME = 0x10;

// Channels. The pads have two sets of three voices used in turn, so that a
// chord fades out while the next one comes in. The last channel stays free.
enum Channel { KICK, SNARE, HATS, BASS, PAD1, PAD2, PAD3, PAD4, PAD5, PAD6, LEAD, ECHO, ARP, CYMBAL, TOMS };

// Instrument numbers, filled when the instruments are added.
struct Instruments {
    int pad, bass, lead, flute, bell, kick, snare, closedHat, openHat, crash, swell, tom;
};

int barRow(int bar) { return PICKUP_ROWS + bar * ROWS_PER_BAR; }

// Note name ("C#5", "Bb3", "A4") to MIDI number (C4 = 60).
int midiNote(const std::string& name) {
    static const int PITCH[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pc = PITCH[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    int octave = std::atoi(name.c_str() + i);
    return 12 * (octave + 1) + pc;
}

// A chord: root pitch class and the intervals above it.
struct Chord {
    int root;
    std::vector<int> intervals;
};

Chord parseChord(const std::string& symbol) {
    static const int PITCH[7] = {9, 11, 0, 2, 4, 5, 7};
    Chord c;
    c.root = PITCH[symbol[0] - 'A'];
    size_t i = 1;
    if (i < symbol.size() && symbol[i] == '#') {
        ++c.root;
        ++i;
    } else if (i < symbol.size() && symbol[i] == 'b') {
        --c.root;
        ++i;
    }
    c.root = (c.root + 12) % 12;
    std::string quality = symbol.substr(i);
    if (quality == "m")
        c.intervals = {0, 3, 7};
    else if (quality == "7")
        c.intervals = {0, 4, 7, 10};
    else if (quality == "m7")
        c.intervals = {0, 3, 7, 10};
    else if (quality == "maj7")
        c.intervals = {0, 4, 7, 11};
    else
        c.intervals = {0, 4, 7};
    return c;
}

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

class Score {
public:
    explicit Score(const Instruments& instruments)
        : ins(instruments), cells(CHANNELS, std::vector<XmCell>(TOTAL_ROWS)) {}

    // Sets a cell; volume 0..64; midi < 0 means key off.
    void note(int channel, int row, int midi, int instrument, int volume, int effect = 0, int param = 0) {
        if (row < 0 || row >= TOTAL_ROWS) return;
        XmCell& c = cells[channel][row];
        c.note = static_cast<uint8_t>(midi < 0 ? KEY_OFF : midi - 11);
        c.instrument = static_cast<uint8_t>(midi < 0 ? 0 : instrument);
        c.volume = static_cast<uint8_t>(midi < 0 ? 0 : 0x10 + std::clamp(volume, 0, 64));
        c.effect = static_cast<uint8_t>(effect);
        c.param = static_cast<uint8_t>(param);
    }

    void effect(int channel, int row, int effect, int param) {
        cells[channel][row].effect = static_cast<uint8_t>(effect);
        cells[channel][row].param = static_cast<uint8_t>(param);
    }

    // Pads: three voices of each chord, one chord per entry, each lasting
    // barsPerChord bars, voiced close to the chord before.
    void pads(int startBar, const std::vector<std::string>& chords, int barsPerChord, int volume, int startRow = -1) {
        for (size_t i = 0; i < chords.size(); ++i) {
            Chord c = parseChord(chords[i]);
            std::vector<int> tones;
            if (c.intervals.size() == 4)
                tones = {c.intervals[1], c.intervals[2], c.intervals[3]};
            else
                tones = c.intervals;
            std::vector<int> voicing = voice(c.root, tones);
            int row = (i == 0 && startRow >= 0) ? startRow : barRow(startBar + static_cast<int>(i) * barsPerChord);
            const int pan[3] = {0x50, 0x80, 0xB0};
            const int next = padSet * 3, previous = (1 - padSet) * 3;
            for (int v = 0; v < 3; ++v) {
                note(PAD1 + next + v, row, voicing[v], ins.pad, volume, EFFECT_PANNING, pan[v]);
                if (cells[PAD1 + previous + v][row].note == 0) note(PAD1 + previous + v, row, -1, 0, 0);
            }
            padSet = 1 - padSet;
        }
    }

    // Bass line: one pattern string of 16 steps per bar, applied to the
    // chord of that bar. R root, O octave, F fifth, '-' key off, '.' hold;
    // lower-case letters are played softer.
    void bassLine(int startBar, const std::vector<std::string>& chords, const std::string& pattern, int volume) {
        const int level = volume * 3 / 4;  // the bass sits under the pads
        for (size_t b = 0; b < chords.size(); ++b) {
            Chord c = parseChord(chords[b]);
            int root = 28 + (c.root - 4 + 12) % 12;  // E1 .. D#2
            for (int s = 0; s < ROWS_PER_BAR; ++s) {
                char p = pattern[s];
                int row = barRow(startBar + static_cast<int>(b)) + s;
                int soft = (p >= 'a' && p <= 'z') ? 12 : 0;
                char u = static_cast<char>(std::toupper(static_cast<unsigned char>(p)));
                if (u == 'R')
                    note(BASS, row, root, ins.bass, level - soft);
                else if (u == 'O')
                    note(BASS, row, root + 12, ins.bass, level - soft);
                else if (u == 'F')
                    note(BASS, row, root + 7, ins.bass, level - soft);
                else if (p == '-')
                    note(BASS, row, -1, 0, 0);
            }
        }
    }

    // Drums from 16-step strings per bar: X accent, x normal, o ghost;
    // on the hats channel O is an open hat.
    void drums(int bar, const std::string& kick, const std::string& snare, const std::string& hats, int level) {
        for (int s = 0; s < ROWS_PER_BAR; ++s) {
            int row = barRow(bar) + s;
            hit(KICK, row, kick[s], ins.kick, level * 7 / 8);
            hit(SNARE, row, snare[s], ins.snare, level);
            if (hats[s] == 'O')
                note(HATS, row, 60, ins.openHat, level * 40 / 64);
            else
                hit(HATS, row, hats[s], ins.closedHat, level * 60 / 64);
        }
    }

    // Drum fills in the last beats of a bar. kind 0: snare sixteenths
    // rising on the last beat; 1: toms down the last two beats; 2: snare roll
    // over the second half of the bar, getting louder.
    void fill(int bar, int kind, int level) {
        int row = barRow(bar);
        if (kind == 0) {
            for (int s = 12; s < 16; ++s) note(SNARE, row + s, 60, ins.snare, level * (40 + 6 * (s - 12)) / 64);
        } else if (kind == 1) {
            const char* toms[8] = {"E4", "E4", "C4", "C4", "A3", "A3", "E3", "E3"};  // C-4 is 120 Hz
            const int pan[8] = {0x40, 0x40, 0x70, 0x70, 0xA0, 0xA0, 0xC0, 0xC0};
            for (int s = 8; s < 16; ++s) {
                note(TOMS, row + s, midiNote(toms[s - 8]), ins.tom, level * 36 / 64, EFFECT_PANNING, pan[s - 8]);
            }
            note(KICK, row + 8, 60, ins.kick, level);
        } else {
            for (int s = 8; s < 16; ++s) note(SNARE, row + s, 60, ins.snare, level * (28 + 4 * (s - 8)) / 64);
        }
    }

    void crash(int bar, int volume) { note(CYMBAL, barRow(bar), 60, ins.crash, volume); }

    // A reverse cymbal that swells into the first row of the given bar.
    void swellInto(int bar, int volume) { note(CYMBAL, barRow(bar) - 16, 60, ins.swell, volume); }

    // Melody from tokens "NOTE:rows" ("E5:4"); "r:rows" is a rest (key off).
    // The echo channel repeats it three rows later, softer, on the right.
    void melody(int startBar, const std::string& tokens, int volume, bool echo = true, int channel = LEAD,
                int instrument = -1) {
        if (instrument < 0) instrument = ins.lead;
        int row = barRow(startBar);
        for (const std::string& t : split(tokens)) {
            size_t colon = t.find(':');
            std::string name = t.substr(0, colon);
            int rows = std::atoi(t.c_str() + colon + 1);
            int pos = (row - PICKUP_ROWS) % ROWS_PER_BAR;
            int accent = pos == 0 ? 4 : (pos % 4 == 0 ? 2 : (pos % 2 == 1 ? -4 : 0));
            if (name == "r") {
                note(channel, row, -1, 0, 0);
                if (echo) note(ECHO, row + 3, -1, 0, 0);
            } else {
                int midi = midiNote(name);
                note(channel, row, midi, instrument, volume + accent);
                if (echo) note(ECHO, row + 3, midi, instrument, (volume + accent) * 2 / 5, EFFECT_PANNING, 0xC8);
            }
            row += rows;
        }
    }

    // Second voice under a melody on the echo channel: for every melody note
    // the highest tone of that bar's chord at least a minor third below it.
    void harmony(int startBar, const std::string& tokens, const std::vector<std::string>& chords, int volume) {
        int row = barRow(startBar);
        for (const std::string& t : split(tokens)) {
            size_t colon = t.find(':');
            std::string name = t.substr(0, colon);
            int rows = std::atoi(t.c_str() + colon + 1);
            if (name == "r") {
                note(ECHO, row, -1, 0, 0);
            } else {
                int melodyNote = midiNote(name);
                Chord c = parseChord(chords[(row - barRow(startBar)) / ROWS_PER_BAR % chords.size()]);
                int below = melodyNote - 3;
                while (true) {
                    bool chordTone = false;
                    for (int iv : c.intervals) chordTone = chordTone || ((below - c.root - iv) % 12 + 12) % 12 == 0;
                    if (chordTone) break;
                    --below;
                }
                note(ECHO, row, below, ins.lead, volume, EFFECT_PANNING, 0xB8);
            }
            row += rows;
        }
    }

    // Bell arpeggio over the chords, one chord per bar: every step rows a
    // chord tone, walking up and down two octaves from C5 upwards.
    void arpeggio(int startBar, const std::vector<std::string>& chords, int step, int volume, int baseMidi = 72) {
        for (size_t b = 0; b < chords.size(); ++b) {
            Chord c = parseChord(chords[b]);
            std::vector<int> up;
            for (int octave = 0; octave < 2; ++octave)
                for (int iv : c.intervals)
                    up.push_back(baseMidi + (c.root - baseMidi % 12 + 12) % 12 + iv + 12 * octave);
            std::vector<int> walk = up;
            for (int i = static_cast<int>(up.size()) - 2; i > 0; --i) walk.push_back(up[i]);
            for (int s = 0, k = 0; s < ROWS_PER_BAR; s += step, ++k) {
                int row = barRow(startBar + static_cast<int>(b)) + s;
                int accent = (s % 4 == 0) ? 6 : 0;
                note(ARP, row, walk[k % walk.size()], ins.bell, volume + accent);
            }
        }
    }

    const Instruments& instruments() const { return ins; }

    // Cuts the score into patterns: the pickup, then four bars per pattern.
    void toModule(XmModule& module) const {
        std::vector<int> lengths = {PICKUP_ROWS};
        int remaining = BARS * ROWS_PER_BAR;
        while (remaining > 0) {
            int rows = std::min(remaining, 4 * ROWS_PER_BAR);
            lengths.push_back(rows);
            remaining -= rows;
        }
        int row = 0;
        for (int rows : lengths) {
            XmPattern p;
            p.rows = rows;
            for (int r = 0; r < rows; ++r)
                for (int ch = 0; ch < CHANNELS; ++ch) p.cells.push_back(cells[ch][row + r]);
            module.appendPattern(p);
            row += rows;
        }
    }

private:
    void hit(int channel, int row, char symbol, int instrument, int level) {
        if (symbol == 'X')
            note(channel, row, 60, instrument, level);
        else if (symbol == 'x')
            note(channel, row, 60, instrument, level * 3 / 4);
        else if (symbol == 'o')
            note(channel, row, 60, instrument, level * 3 / 8);
    }

    // Close voicing of the given chord tones between G3 and E5, moving as
    // little as possible from the previous voicing.
    std::vector<int> voice(int root, const std::vector<int>& tones) {
        std::vector<int> best;
        int bestCost = 1 << 30;
        for (int a = 55; a <= 76; ++a) {
            for (int b = a + 1; b <= 76; ++b) {
                for (int c = b + 1; c <= 76; ++c) {
                    std::vector<int> v = {a, b, c};
                    std::vector<int> classes;
                    for (int n : v) classes.push_back(((n - root) % 12 + 12) % 12);
                    std::vector<int> want = tones;
                    std::sort(classes.begin(), classes.end());
                    std::sort(want.begin(), want.end());
                    if (classes != want) continue;
                    int cost = 0;
                    for (int i = 0; i < 3; ++i) cost += std::abs(v[i] - previousVoicing[i]);
                    if (cost < bestCost) {
                        bestCost = cost;
                        best = v;
                    }
                }
            }
        }
        previousVoicing = best;
        return best;
    }

    Instruments ins;
    std::vector<std::vector<XmCell>> cells;
    std::vector<int> previousVoicing = {57, 64, 69};
    int padSet = 0;  // pad voices of the next chord: 0 the first three, 1 the second three
};

std::vector<std::string> repeat(const std::vector<std::string>& chords, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), chords.begin(), chords.end());
    return out;
}

// The main theme over Am F C G, sixteen bars in four phrases.
const char* THEME_A[4] = {
    "E5:4 A5:4 G5:2 E5:2 C5:4  D5:2 C5:2 A4:4 C5:4 F5:4  E5:6 D5:2 C5:4 G4:4  B4:2 C5:2 D5:4 G5:6 r:2",
    "E5:4 A5:4 B5:2 C6:2 B5:2 A5:2  A5:6 G5:2 F5:4 E5:2 F5:2  G5:4 E5:4 C5:4 E5:2 D5:2  D5:8 B4:4 r:4",
    "A5:3 A5:1 C6:4 B5:2 A5:2 E5:4  F5:3 F5:1 A5:4 G5:2 F5:2 C5:4  E5:3 E5:1 G5:4 F5:2 E5:2 C5:4  D5:4 E5:2 D5:2 B4:4 "
    "G4:4",
    "C5:2 D5:2 E5:4 A5:4 G5:4  F5:4 E5:2 D5:2 C5:4 A4:4  G4:2 A4:2 C5:4 E5:4 D5:4  B4:4 C5:2 D5:2 E5:6 r:2",
};

// Dreamy melody over Dm7 G7 Cmaj7 Am7.
const char* THEME_B =
    "A5:8 F5:4 E5:4  D5:8 B4:4 D5:4  E5:10 D5:2 E5:4  C5:12 r:4 "
    "F5:4 A5:4 C6:8  B5:6 A5:2 G5:4 F5:4  E5:6 G5:2 B5:8  A5:12 r:4 "
    "D6:8 C6:4 A5:4  B5:8 G5:4 D5:4  E5:4 G5:4 C6:4 B5:4  A5:8 E5:4 G5:4 "
    "F5:6 E5:2 D5:4 F5:4  G5:6 F5:2 D5:4 B4:4  C5:8 E5:4 G5:4  A5:14 r:2";

// Mechanical riff over Em Em C D | Em Em C B7.
const char* RIFF_C =
    "E5:2 r:1 E5:1 G5:2 r:2 B5:2 A5:2 G5:2 F#5:2  E5:2 r:2 B4:2 r:2 E5:2 F#5:2 G5:4 "
    "G5:2 r:1 G5:1 E5:2 r:2 C5:2 E5:2 G5:2 C6:2  B5:4 A5:2 F#5:2 D5:4 F#5:2 r:2 "
    "E5:2 r:1 E5:1 G5:2 r:2 B5:2 A5:2 G5:2 F#5:2  G5:2 r:2 E5:2 r:2 B5:2 C6:2 B5:4 "
    "C6:4 B5:2 G5:2 E5:4 G5:4  F#5:4 D#5:4 B4:4 F#5:2 r:2";

// Soaring melody over G A F#m Bm.
const char* THEME_D[2] = {
    "B5:8 A5:4 G5:4  A5:8 E5:4 C#6:4  C#6:6 B5:2 A5:4 F#5:4  F#5:8 D6:8 "
    "D6:6 C#6:2 B5:4 D6:4  E6:8 C#6:4 A5:4  A5:4 C#6:4 E6:4 C#6:4  D6:12 r:4",
    "G5:4 B5:4 D6:4 B5:4  A5:4 C#6:4 E6:4 C#6:4  C#6:8 B5:4 A5:4  B5:8 F#5:8 "
    "B5:6 A5:2 D6:8  C#6:6 E6:2 A5:8  A5:4 B5:4 C#6:4 E6:4  D6:14 r:2",
};

// The last phrase of the reprise: F G E7 Am, the theme coming home.
const char* ENDING = "A5:4 G5:4 F5:4 E5:4  D5:4 E5:2 F5:2 G5:4 B4:4  G#4:4 B4:4 D5:4 E5:4  A4:16";

void compose(Score& s) {
    const std::vector<std::string> AM_F_C_G = {"Am", "F", "C", "G"};

    // --- Intro, bars 0-19 (0-41 s): pads alone, then bell, bass and hats;
    // the theme's first phrase softly; a build into the first scene.
    s.effect(KICK, 0, EFFECT_GLOBAL_VOLUME, 0x40);
    s.pads(0, {"Am", "F", "C", "G", "Am", "F", "C", "G"}, 2, 30, 0);
    s.pads(16, AM_F_C_G, 1, 34);
    std::vector<std::string> introBars = {"Am", "Am", "F", "F", "C", "C", "G", "G"};
    s.arpeggio(2, {"F", "F", "C", "C", "G", "G", "Am"}, 4, 18);
    s.arpeggio(9, {"Am", "F", "F", "C", "C", "G", "G"}, 2, 18);
    s.arpeggio(16, AM_F_C_G, 2, 20);
    s.bassLine(8, introBars, "R...............", 36);
    s.bassLine(16, AM_F_C_G, "R.......R...R...", 40);
    for (int b = 12; b < 16; ++b) s.drums(b, "................", "................", "..o...o...o...o.", 40);
    for (int b = 16; b < 18; ++b) s.drums(b, "................", "................", "..o...o...o...oo", 44);
    s.drums(18, "x.......x.......", "................", "..o...o...o...oo", 44);
    s.drums(19, "x...x...x...x...", "................", "..o...o...o.....", 48);
    s.fill(19, 2, 56);
    s.melody(16, THEME_A[0], 36);
    s.swellInto(20, 44);

    // --- Section A, bars 20-39 (41-81 s): A minor groove and the theme.
    for (int b = 20; b < 40; ++b) {
        bool phraseEnd = (b - 20) % 4 == 3;
        s.drums(b, "X...x...X...x.x.", "....X.......X...", "x.x.x.xOx.x.x.xO", 56);
        if (phraseEnd) s.fill(b, (b - 20) % 8 == 7 ? 1 : 0, 56);
    }
    s.crash(20, 44);
    s.crash(28, 36);
    s.pads(20, repeat(AM_F_C_G, 5), 1, 30);
    s.bassLine(20, repeat(AM_F_C_G, 5), "R..R..R.R.r.O.R.", 44);
    s.arpeggio(20, repeat(AM_F_C_G, 1), 4, 20);
    for (int p = 0; p < 4; ++p) s.melody(24 + 4 * p, THEME_A[p], 46);
    s.arpeggio(36, AM_F_C_G, 2, 16);
    s.swellInto(40, 40);

    // --- Section B, bars 40-59 (81-121 s): C major, half-time, glassy bells.
    const std::vector<std::string> ii_V_I_vi = {"Dm7", "G7", "Cmaj7", "Am7"};
    for (int b = 40; b < 60; ++b) {
        bool phraseEnd = (b - 40) % 8 == 7;
        s.drums(b, "X.........x.....", "........X.......", "xoxoxoxoxoxoxoxo", 50);
        if (phraseEnd) s.fill(b, 0, 46);
    }
    s.crash(40, 36);
    s.pads(40, repeat(ii_V_I_vi, 5), 1, 32);
    s.bassLine(40, repeat(ii_V_I_vi, 5), "R.........F...O.", 42);
    s.arpeggio(40, repeat(ii_V_I_vi, 5), 1, 16, 67);
    s.melody(44, THEME_B, 36, true, LEAD, s.instruments().flute);
    s.fill(59, 1, 52);
    s.swellInto(60, 40);

    // --- Section C, bars 60-79 (121-161 s): E minor machine.
    const std::vector<std::string> C_CHORDS = {"Em", "Em", "C", "D", "Em", "Em", "C", "B7"};
    for (int b = 60; b < 80; ++b) {
        bool phraseEnd = (b - 60) % 4 == 3;
        s.drums(b, "X...X...X...X...", "....X..o....X.o.", "xxXxxxXxxxXxxxXO", 56);
        if (phraseEnd) s.fill(b, (b - 60) % 8 == 7 ? 1 : 0, 56);
    }
    s.crash(60, 44);
    s.crash(68, 36);
    std::vector<std::string> cBars = {"Em", "Em", "C", "B7"};
    for (const std::string& chord : repeat(C_CHORDS, 2)) cBars.push_back(chord);
    s.pads(60, cBars, 1, 26);
    s.bassLine(60, cBars, "RrOrRrOrRrOrRrOr", 42);
    s.arpeggio(60, cBars, 1, 18, 76);
    s.melody(64, RIFF_C, 44);
    s.melody(72, RIFF_C, 46);
    s.swellInto(80, 44);

    // --- Section D, bars 80-99 (161-201 s): D major, the climax.
    const std::vector<std::string> D_CHORDS = {"G", "A", "F#m", "Bm"};
    for (int b = 80; b < 100; ++b) {
        bool phraseEnd = (b - 80) % 4 == 3;
        s.drums(b, "X.....x.X.x.....", "....X.......X...", "x.X.x.XOx.X.x.XO", 60);
        if (phraseEnd) s.fill(b, (b - 80) % 8 == 7 ? 1 : 0, 60);
        if ((b - 80) % 4 == 0) s.crash(b, b == 80 ? 48 : 36);
    }
    s.pads(80, repeat(D_CHORDS, 5), 1, 34);
    s.bassLine(80, repeat(D_CHORDS, 5), "R.RO..R.R.RO..OR", 46);
    s.arpeggio(80, repeat(D_CHORDS, 5), 2, 18, 74);
    s.melody(84, THEME_D[0], 50);
    s.melody(92, THEME_D[1], 52, false);
    s.harmony(92, THEME_D[1], D_CHORDS, 30);
    s.fill(99, 2, 58);
    s.swellInto(100, 40);

    // --- Section E, bars 100-121 (201-245 s): the theme again under the
    // credits, home to A minor at 235 s while the show fades out, and a
    // last chord held to the end.
    std::vector<std::string> eBars = {"F", "G"};
    for (const std::string& chord : repeat(AM_F_C_G, 3)) eBars.push_back(chord);
    eBars.insert(eBars.end(), {"F", "G", "E7"});
    for (int b = 100; b < 117; ++b) {
        bool phraseEnd = (b - 102) % 4 == 3;
        const char* hats = b < 102 ? "x.x.x.x.x.x.x.x." : "x.x.x.xOx.x.x.xO";
        s.drums(b, "X...x...X...x.x.", "....X.......X...", hats, b < 102 ? 46 : 52);
        if (phraseEnd) s.fill(b, (b - 102) % 8 == 7 ? 1 : 0, 52);
    }
    s.fill(101, 0, 46);
    s.fill(116, 2, 50);
    s.drums(117, "X...............", "................", "................", 50);
    s.crash(100, 40);
    s.crash(102, 36);
    s.crash(117, 42);
    s.pads(100, eBars, 1, 30);
    s.pads(117, {"Am"}, 1, 34);
    s.bassLine(100, eBars, "R..R..R.R.r.O.R.", 42);
    s.bassLine(117, {"Am"}, "R...............", 40);
    s.arpeggio(100, {"F", "G"}, 4, 18);
    for (int p = 0; p < 3; ++p) s.melody(102 + 4 * p, THEME_A[p], 44);
    s.melody(114, ENDING, 44);
    s.melody(119, "r:16", 0);
    s.arpeggio(117, {"Am", "Am", "Am", "Am", "Am"}, 4, 18);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music <output file>\n");
        return 2;
    }
    XmModule module("Orvanel II", CHANNELS, 6, 120);
    Instruments ins;
    ins.pad = module.addInstrument(InstrumentSynth::pad());
    ins.bass = module.addInstrument(InstrumentSynth::bass());
    XmInstrument lead = InstrumentSynth::lead();
    lead.panning = 112;
    ins.lead = module.addInstrument(lead);
    XmInstrument flute = InstrumentSynth::flute();
    flute.panning = 112;
    ins.flute = module.addInstrument(flute);
    XmInstrument bell = InstrumentSynth::bell();
    bell.panning = 96;
    ins.bell = module.addInstrument(bell);
    ins.kick = module.addInstrument(InstrumentSynth::kick());
    ins.snare = module.addInstrument(InstrumentSynth::snare());
    XmInstrument closedHat = InstrumentSynth::hat(false);
    closedHat.panning = 160;
    ins.closedHat = module.addInstrument(closedHat);
    XmInstrument openHat = InstrumentSynth::hat(true);
    openHat.panning = 160;
    ins.openHat = module.addInstrument(openHat);
    XmInstrument crash = InstrumentSynth::crash(false);
    crash.panning = 100;
    ins.crash = module.addInstrument(crash);
    ins.swell = module.addInstrument(InstrumentSynth::crash(true));
    ins.tom = module.addInstrument(InstrumentSynth::tom());

    Score score(ins);
    compose(score);
    score.toModule(module);
    if (!module.write(argv[1])) {
        std::fprintf(stderr, "make_music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
