#include "core/datafolder.h"

namespace {

std::string& folderSetting() {
    static std::string folder = "data";
    return folder;
}

}  // namespace

void setDataFolder(const std::string& folder) { folderSetting() = folder; }

const std::string& dataFolder() { return folderSetting(); }

std::string dataFile(const char* name) { return folderSetting() + "/" + name; }
