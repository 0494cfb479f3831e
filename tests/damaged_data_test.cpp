// The show against a damaged data folder: each file of data/ missing, cut in
// half or filled with random bytes in turn (and each camera path replaced by
// one key far out of the world). The show reads a copy of data/, draws a
// frame of the scene that uses the file, then its last seconds, and must say
// what went wrong exactly once, naming the file and the cause.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/datafolder.h"
#include "platform/messagebox.h"
#include "show/demo.h"
#include "show/show_table.h"

namespace fs = std::filesystem;

namespace {

constexpr PictureSize RESOLUTION = {160, 120};  // small: the start-up dominates
constexpr int LAST_SECONDS_FROM = 234000;       // the music's fade and the final fade
constexpr int LAST_SECONDS_STEP = 2000;

enum class Damage { Missing, Truncated, Garbled, FarKey };

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "missing";
        case Damage::Truncated:
            return "truncated";
        case Damage::Garbled:
            return "garbled";
        case Damage::FarKey:
            return "one key at (0, -1e38, 0)";
    }
    return "";
}

// A data file, the scene that shows what it is for, and the first line of
// the message its damage brings.
struct DataFile {
    int number;
    const char* scene;      // key of the show table row to draw
    const char* firstLine;  // with %s: the file's path
    bool fatal;             // the run ends at start-up without it
    const char* role;       // what the file is for, named beside its path
};

// Shown by the test runner for a parameter: the file's number.
void PrintTo(const DataFile& f, std::ostream* out) { *out << "data/" << f.number << ".zdf"; }

const DataFile DATA_FILES[] = {
    {1, "executive-toy", "Error loading texture", false, "texture"},
    {2, "rarav-ovuvazuzi", "Error loading texture", false, "texture"},
    {3, "rarav-ovuvazuzi", "Error loading texture", false, "texture"},
    {4, "rarav-ovuvazuzi", "Error loading bumpmap", false, "height map"},
    {5, "cliche", "Error loading texture", false, "texture"},
    {6, "redud-izud", "Error loading texture", false, "texture"},
    {7, "intro", "Error loading light texture file!", false, "flare image"},
    {8, "intro", "Couldn't create font", true, "font"},
    {9, "intro", nullptr, false, "music"},  // the sound layer's text, below
    {10, "executive-toy", "Error reading file '%s'", false, "camera path"},
    {11, "rarav-ovuvazuzi", "Error reading file '%s'", false, "camera path"},
    {12, "intro", "Error reading file '%s'", false, "camera path"},
    {13, "cliche", "Error reading file '%s'", false, "camera path"},
    {14, "divevaz-odazodi", "Error reading file '%s'", false, "camera path"},
    {15, "redud-izud", "Error reading file '%s'", false, "camera path"},
};

// The module's first line comes from the sound layer and depends on the damage.
const char* moduleFirstLine(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "File not found";
        case Damage::Truncated:
            return "Error loading file";
        default:
            return "Unknown file format";
    }
}

struct Message {
    std::string text, caption;
};
std::vector<Message> messages;

void recordMessage(const char* text, const char* caption, MessageIcon) { messages.push_back({text, caption}); }

std::vector<char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads from a copy of data/ (the data folder setting) with every message
// recorded instead of shown.
class DamagedDataFolder : public ::testing::TestWithParam<DataFile> {
protected:
    void SetUp() override {
        previous = dataFolder();
        const fs::path copy = fs::path(::testing::TempDir()) / "damaged_data_test";
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const fs::directory_entry& entry : fs::directory_iterator(previous))
            fs::copy_file(entry.path(), copy / entry.path().filename());
        setDataFolder(copy.string());
        messages.clear();
        setMessageHandler(recordMessage);
    }
    void TearDown() override {
        setMessageHandler(nullptr);
        const std::string copy = dataFolder();
        setDataFolder(previous);
        fs::remove_all(copy);
    }

    // Damages N.zdf of the data folder (from its intact bytes) as asked.
    static void damage(int number, Damage how, const std::vector<char>& intact) {
        const fs::path file = dataFile((std::to_string(number) + ".zdf").c_str());
        std::vector<char> bytes = intact;
        switch (how) {
            case Damage::Missing:
                fs::remove(file);
                return;
            case Damage::Truncated:
                bytes.resize(bytes.size() / 2);
                break;
            case Damage::Garbled: {
                std::mt19937 random(static_cast<unsigned>(number));
                for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
                break;
            }
            case Damage::FarKey: {
                // Open path, one key: position (0, -1e38, 0), identity orientation, time 0.
                bytes.assign(1 + 4 + 32, 0);
                const int32_t one = 1;
                const float key[7] = {0.0f, -1e38f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
                std::memcpy(&bytes[1], &one, 4);
                std::memcpy(&bytes[5], key, sizeof key);
                break;
            }
        }
        writeFile(file, bytes);
    }

    // Runs the show live: the frame at elapsed `at`, then its last seconds.
    // Returns whether it started; `done` tells whether it reached its end.
    static bool runShow(int at, bool& done) {
        DemoOptions options;
        options.size = RESOLUTION;
        options.windowed = true;
        options.music = true;
        options.showDialog = false;
        options.startMs = at;
        options.maxFps = 0;  // no pacing: the clock below decides
        DemoRun run(options);
        // The start tick and the first frame read 0 (show time `at`), the
        // frames after them the last seconds.
        int readings = 0;
        run.setClock([&readings, at] {
            const int t = LAST_SECONDS_FROM + LAST_SECONDS_STEP * (readings++ - 2);
            return static_cast<uint32_t>(readings <= 2 ? 0 : t - at);
        });
        ::testing::internal::CaptureStderr();  // the closing figures
        run.run();
        ::testing::internal::GetCapturedStderr();
        // Once the show runs a problem is a notice over the picture, not a box.
        for (const KeptMessage& m : run.problems()) messages.push_back({m.text, m.caption});
        done = run.done();
        return run.framesShown() > 0;
    }

    std::string previous;  // the data folder before the test
};

// Middle of the scene window of the table row with this key.
int sceneMiddle(const char* key) {
    const int row = findShowScene(key);
    return row < 0 ? 0 : (SHOW_SCENES[row].start + SHOW_SCENES[row].end) / 2;
}

}  // namespace

TEST_P(DamagedDataFolder, EachDamageIsReportedOnceWithTheFileAndTheShowGoesOn) {
    const DataFile& f = GetParam();
    const std::string path = dataFile((std::to_string(f.number) + ".zdf").c_str());
    const std::vector<char> intact = readFile(path);
    ASSERT_FALSE(intact.empty()) << path;
    const bool isPath = f.number >= 10;
    std::vector<Damage> damages = {Damage::Missing, Damage::Truncated, Damage::Garbled};
    if (isPath) damages.push_back(Damage::FarKey);

    for (Damage how : damages) {
        SCOPED_TRACE(path + " " + damageName(how));
        damage(f.number, how, intact);
        messages.clear();
        bool done = false;
        const bool started = runShow(sceneMiddle(f.scene), done);
        writeFile(path, intact);

        EXPECT_EQ(started, !f.fatal);
        EXPECT_EQ(done, !f.fatal) << "the show runs to its end";
        if (how == Damage::FarKey) {
            // A valid path, however odd: nothing to report, nothing to crash.
            EXPECT_TRUE(messages.empty()) << messages.front().text;
            continue;
        }
        // One message: its first line, then the file's role, the file and the cause.
        ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages[1].text);
        char firstLine[200];
        std::snprintf(firstLine, sizeof firstLine, f.firstLine ? f.firstLine : moduleFirstLine(how), path.c_str());
        const std::string& text = messages[0].text;
        EXPECT_EQ(messages[0].caption, "Error");
        const std::string named = std::string(f.role) + " " + path + ": ";
        EXPECT_EQ(text.rfind(std::string(firstLine) + "\n" + named, 0), 0u) << text;
        std::string cause = text.substr(text.find('\n') + 1 + named.size());
        if (f.fatal) {
            // A problem that ends the program says so.
            const std::string ending = FATAL_MESSAGE_ENDING;
            ASSERT_GE(cause.size(), ending.size());
            EXPECT_EQ(cause.substr(cause.size() - ending.size()), ending);
            cause.resize(cause.size() - ending.size());
        }
        if (how == Damage::Missing) {
            EXPECT_EQ(cause, "file not found");
        } else if (how == Damage::Truncated) {
            EXPECT_EQ(cause.rfind("file is truncated", 0), 0u) << cause;
        } else {
            EXPECT_FALSE(cause.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedDataFolder, ::testing::ValuesIn(DATA_FILES),
                         [](const ::testing::TestParamInfo<DataFile>& info) {
                             return "File" + std::to_string(info.param.number);
                         });

TEST_F(DamagedDataFolder, TheIntactFolderSaysNothing) {
    bool done = false;
    EXPECT_TRUE(runShow(sceneMiddle("intro"), done));
    EXPECT_TRUE(done);
    for (const Message& m : messages) ADD_FAILURE() << m.caption << ": " << m.text;
}
