/*
 * Loads the capture module once per process with dlopen and forwards MediaFile's calls to the
 * MediaEncoder it creates. loadedModule walks the folders from mediaModuleFolders in order, stops
 * at the first folder that holds the module file, and keeps either the module's table or a
 * one-line reason; every later call gets that same answer. open and resume need the table and
 * replace any earlier encoder with a new one from the table's create. The write calls and finish
 * return false without an encoder, and when the encoder fails they copy its error into errorText
 * for error().
 */
#include "output/mediafile.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "core/datafolder.h"

namespace fs = std::filesystem;

namespace {

// Where installing puts the module, from the build: relative to the
// installed program's folder, and as the configured absolute folder.
#ifndef ORVANEL_MODULE_FROM_BINDIR
#define ORVANEL_MODULE_FROM_BINDIR "../lib/orvanel2"
#endif
#ifndef ORVANEL_INSTALL_MODULEDIR
#define ORVANEL_INSTALL_MODULEDIR "/usr/local/lib/orvanel2"
#endif

// Joined to programDir as it stands, without normalizing, so it names lib/orvanel2 beside the
// program in the build folder.
constexpr const char* BUILD_MODULE_FOLDER = "lib/orvanel2";  // under the build folder, where the program is built
constexpr const char* MODULE_FOLDER_VARIABLE = "ORVANEL2_MODULE_DIR";

// The loaded module's table, or null with the reason why not; loaded once.
struct LoadedModule {
    const MediaModuleEntry* entry = nullptr;
    std::string error;
};

// call_once runs the search once even when several threads ask at the same time; the static record
// is then shared by every caller for the rest of the process.
const LoadedModule& loadedModule() {
    static LoadedModule module;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::vector<std::string> folders = mediaModuleFolders(programFolder());
        std::string looked;
        for (const std::string& folder : folders) {
            const std::string path = (fs::path(folder) / MEDIA_MODULE_FILE).string();
            std::error_code ignored;
            // The error code keeps a folder that cannot be read from throwing: it counts as one
            // without the file, and is added to looked for the not-installed message.
            if (!fs::is_regular_file(path, ignored)) {
                looked += (looked.empty() ? "" : ", ") + folder;
                continue;
            }
            // Kept loaded until the program ends: its encoders may live that long.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            // A file that is found but does not load ends the search with its reason; later
            // folders are not tried.
            if (handle == nullptr) {
                const char* why = dlerror();
                module.error = "the capture module " + path + " does not load (" + (why != nullptr ? why : "?") +
                               "); FFmpeg's libraries must be installed (the " + MEDIA_MODULE_PACKAGE +
                               " package depends on them)";
                return;
            }
            using EntryFunction = const MediaModuleEntry* (*)();
            const auto function = reinterpret_cast<EntryFunction>(dlsym(handle, MEDIA_MODULE_ENTRY));
            const MediaModuleEntry* entry = function != nullptr ? function() : nullptr;
            // A missing entry symbol, a null table and a version other than MEDIA_MODULE_VERSION
            // all give the same another-build message.
            if (entry == nullptr || entry->version != MEDIA_MODULE_VERSION) {
                module.error = "the capture module " + path + " belongs to another build of the program";
                return;
            }
            module.entry = entry;
            return;
        }
        module.error = std::string("the capture module ") + MEDIA_MODULE_FILE + " is not installed (looked in " +
                       looked + "): install the " + MEDIA_MODULE_PACKAGE + " package";
    });
    return module;
}

}  // namespace

std::vector<std::string> mediaModuleFolders(const std::string& programDir) {
    // An empty value counts as unset, so the normal folders are searched.
    if (const char* chosen = std::getenv(MODULE_FOLDER_VARIABLE); chosen != nullptr && *chosen != '\0') return {chosen};
    std::vector<std::string> folders;
    if (!programDir.empty()) {
        // lexically_normal folds the "..": program folder /opt/o/bin with ../lib/orvanel2 becomes
        // /opt/o/lib/orvanel2.
        folders.push_back((fs::path(programDir) / ORVANEL_MODULE_FROM_BINDIR).lexically_normal().string());
        folders.push_back((fs::path(programDir) / BUILD_MODULE_FOLDER).string());
    }
    // With an empty programDir this configured folder is the only one searched.
    folders.push_back(ORVANEL_INSTALL_MODULEDIR);
    return folders;
}

MediaFile::MediaFile() = default;

MediaFile::~MediaFile() = default;

bool MediaFile::loadModule(std::string& error) {
    const LoadedModule& module = loadedModule();
    // The error argument is written only on failure.
    if (module.entry == nullptr) error = module.error;
    return module.entry != nullptr;
}

const char* MediaFile::missingEncoder(MediaCodecs codecs) {
    const LoadedModule& module = loadedModule();
    // Naming the module file lets the caller report something as missing even when the module
    // itself does not load.
    if (module.entry == nullptr) return MEDIA_MODULE_FILE;
    return module.entry->missingEncoder(codecs);
}

bool MediaFile::open(const std::string& path, const MediaSettings& settings) {
    if (!loadModule(errorText)) return false;
    // create runs first; reset then deletes any earlier encoder, which closes its file as it
    // stands.
    encoder.reset(loadedModule().entry->create());
    if (!encoder->open(path, settings)) {
        errorText = encoder->error();
        return false;
    }
    return true;
}

bool MediaFile::resume(const std::string& path, const std::string& earlier, const MediaSettings& settings,
                       int firstFrame, int64_t maxPictures, int64_t& pictures, int64_t& soundFrames) {
    if (!loadModule(errorText)) return false;
    encoder.reset(loadedModule().entry->create());
    if (!encoder->resume(path, earlier, settings, firstFrame, maxPictures, pictures, soundFrames)) {
        errorText = encoder->error();
        return false;
    }
    return true;
}

bool MediaFile::writePicture(const uint32_t* pixels, int pitch) {
    // Without an encoder errorText is left as it was, so error() still gives the last message.
    if (encoder == nullptr) return false;
    if (encoder->writePicture(pixels, pitch)) return true;
    errorText = encoder->error();
    return false;
}

bool MediaFile::writeSound(const int16_t* stereo, int frames) {
    if (encoder == nullptr) return false;
    if (encoder->writeSound(stereo, frames)) return true;
    errorText = encoder->error();
    return false;
}

bool MediaFile::finish() {
    if (encoder == nullptr) return false;
    if (encoder->finish()) return true;
    errorText = encoder->error();
    return false;
}
