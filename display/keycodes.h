// The key tables keyDown and keyPressCount and their key codes: Windows
// virtual-key codes, which the viewport translates SDL's keys into. A
// letter's code is its capital's character code.
#pragma once

#include <cstdint>

constexpr int KEY_SPACE = 32;
constexpr int KEY_PAGE_UP = 33;
constexpr int KEY_PAGE_DOWN = 34;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_A = 'A';
constexpr int KEY_D = 'D';
constexpr int KEY_E = 'E';
constexpr int KEY_F = 'F';
constexpr int KEY_H = 'H';
constexpr int KEY_L = 'L';
constexpr int KEY_M = 'M';
constexpr int KEY_P = 'P';
constexpr int KEY_Q = 'Q';
constexpr int KEY_R = 'R';
constexpr int KEY_S = 'S';
constexpr int KEY_W = 'W';
constexpr int KEY_Z = 'Z';
constexpr int KEY_F1 = 112;
constexpr int KEY_PLUS = 187;      // '+', '=' (the unshifted '+') and the keypad's '+'
constexpr int KEY_MINUS = 189;     // '-' and the keypad's '-'
constexpr int KEY_QUESTION = 191;  // '?' and the '/' key it shares on many keyboards

constexpr int KEY_CODES = 256;

// The keys as the viewport's pollEvents saw them; the show's keyboard
// control and the viewer's keys of the run read them. All zero when made.
struct KeyTables {
    uint8_t keyDown[KEY_CODES] = {};    // 1 while the key is held
    int keyPressCount[KEY_CODES] = {};  // presses not yet consumed

    // Takes one press of key; false when none is waiting.
    bool takePress(int key) {
        if (keyPressCount[key] <= 0) return false;
        --keyPressCount[key];
        return true;
    }
};
