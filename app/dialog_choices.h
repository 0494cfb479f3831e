// The options dialog's last choices, kept between runs as "key=value" lines
// in the user's config folder: read when the dialog opens, written when
// Start is pressed.
#pragma once

#include <string>

struct DialogChoices {
    std::string resolution;  // the resolution list's entry; empty when none was kept
    bool windowed = false;   // "Windowed" ticked
    bool music = true;       // "Music" ticked
};

// settings in the program's folder of $XDG_CONFIG_HOME (~/.config when
// unset); empty when no home folder is known.
std::string dialogChoicesFile();

// The choices kept at path, over the defaults: lines "resolution=TEXT",
// "windowed=0|1" and "music=0|1" ('#' starts a comment line; spaces around
// key and value do not count). A missing or unreadable file, other keys,
// lines without '=' and values not understood leave the defaults.
DialogChoices readDialogChoices(const std::string& path);

// Writes choices to path, making its folder when needed; a new file takes
// the old one's place only once it is whole. False, with the cause, when it
// cannot be written.
bool writeDialogChoices(const std::string& path, const DialogChoices& choices, std::string& cause);
