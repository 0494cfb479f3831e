// Key codes of the key tables keyDown and keyPressCount: Windows virtual-key
// codes, which the viewport translates SDL's keys into. A letter's code is
// its capital's character code.
#pragma once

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
constexpr int KEY_L = 'L';
constexpr int KEY_P = 'P';
constexpr int KEY_Q = 'Q';
constexpr int KEY_R = 'R';
constexpr int KEY_S = 'S';
constexpr int KEY_W = 'W';
constexpr int KEY_Z = 'Z';
constexpr int KEY_F1 = 112;
