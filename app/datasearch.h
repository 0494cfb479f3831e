// Where the show's data lies: the folder named on the command line, or else
// the first of data/ in the current folder, data/ next to the program and the
// installed data folder that holds the show's files.
#pragma once

#include <string>
#include <vector>

// The file whose presence marks a folder as the show's data (the font, which
// every run loads).
constexpr const char* DATA_MARK_FILE = "8.zdf";

// True when folder holds the show's data.
bool holdsShowData(const std::string& folder);
// The folders looked at when none is chosen, in order, without repeats:
// data under the current folder, data next to the program (programDir), the
// installed data folder relative to the program, then its configured place.
std::vector<std::string> dataSearchOrder(const std::string& programDir);

// Picks the data folder: chosen when not empty (it must hold the data), else
// the first of candidates that does. False when there is none; message then
// says where the program looked.
bool locateData(const std::string& chosen, const std::vector<std::string>& candidates, std::string& folder,
                std::string& message);
