// The user's own folders for what the program writes: the XDG base
// directories for data ($XDG_DATA_HOME, ~/.local/share), settings
// ($XDG_CONFIG_HOME, ~/.config) and what may be thrown away
// ($XDG_CACHE_HOME, ~/.cache), each with a folder of the program's own.
#pragma once

#include <string>

// The program's folder name inside the user's data and config folders.
constexpr const char* USER_FOLDER_NAME = "orvanel2";

// A base folder by the XDG rule: value when it is an absolute path, else
// home followed by fallback (".local/share", ".config"). Trailing slashes
// are dropped. Empty when neither value nor home is absolute. Null pointers
// count as unset.
std::string xdgBaseFolder(const char* value, const char* home, const char* fallback);

// $XDG_DATA_HOME/orvanel2, $XDG_CONFIG_HOME/orvanel2 and $XDG_CACHE_HOME/orvanel2 by the rule above,
// with $HOME (or the password database's home when HOME is unset); empty
// when no home is known.
std::string userDataFolder();
std::string userConfigFolder();
std::string userCacheFolder();

// Makes folder and every missing parent; false with the system's words in
// cause when it cannot.
bool makeFolders(const std::string& folder, std::string& cause);
