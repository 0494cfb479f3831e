// The folder the show reads its data files from: one setting for every
// loader (scenes, camera paths, fonts, music, the flare image). It is "data"
// under the current folder until the program chooses another.
#pragma once

#include <string>

// Chooses the folder the data files are read from.
void setDataFolder(const std::string& folder);
// The folder the data files are read from.
const std::string& dataFolder();
// The path of a data file: the data folder, '/', then name ("8.zdf").
std::string dataFile(const char* name);
// The folder of the running program (where its data and modules are looked
// for); empty when it cannot be known.
std::string programFolder();
