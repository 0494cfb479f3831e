// Finding the show's data: the folder chosen on the command line, else the
// first folder of the search order that holds the data, and the message
// that names every folder looked in when there is none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/datasearch.h"
#include "core/datafolder.h"

namespace fs = std::filesystem;

namespace {

// Folders under the test's scratch directory: "full" holds the data, "empty"
// does not, "odd" has a folder where the data's file should be.
class DataSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / "datasearch";
        fs::remove_all(root);
        fs::create_directories(root / "full");
        fs::create_directories(root / "empty");
        fs::create_directories(root / "odd" / DATA_MARK_FILE);
        std::ofstream(root / "full" / DATA_MARK_FILE) << "font";
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const char* name) const { return (root / name).string(); }

    fs::path root;
};

}  // namespace

TEST_F(DataSearchTest, AFolderHoldsTheDataWhenTheFontFileIsThere) {
    EXPECT_TRUE(holdsShowData(at("full")));
    EXPECT_FALSE(holdsShowData(at("empty")));
    EXPECT_FALSE(holdsShowData(at("odd")));
    EXPECT_FALSE(holdsShowData(at("missing")));
}

TEST_F(DataSearchTest, TheChosenFolderOrElseTheFirstThatHoldsTheData) {
    struct Case {
        std::string chosen;
        std::vector<std::string> candidates;
        bool found;
        std::string folder;
    };
    const Case cases[] = {
        {"", {at("empty"), at("full"), at("odd")}, true, at("full")},
        {"", {at("full"), at("empty")}, true, at("full")},
        {at("full"), {at("empty")}, true, at("full")},
        {at("empty"), {at("full")}, false, ""},  // a chosen folder is not passed over
        {"", {at("empty"), at("odd"), at("missing")}, false, ""},
    };
    for (const Case& c : cases) {
        std::string folder, message;
        EXPECT_EQ(locateData(c.chosen, c.candidates, folder, message), c.found) << c.chosen;
        EXPECT_EQ(folder, c.folder) << c.chosen;
        EXPECT_EQ(message.empty(), c.found) << message;
    }
}

TEST_F(DataSearchTest, WhenNothingIsFoundTheMessageSaysWhereTheProgramLooked) {
    const std::vector<std::string> looked = {"no-such-data", at("empty"), at("missing")};
    std::string folder, message;
    ASSERT_FALSE(locateData("", looked, folder, message));
    size_t from = 0;
    for (const std::string& place : looked) {
        const size_t pos = message.find(place, from);
        ASSERT_NE(pos, std::string::npos) << place << " in " << message;
        from = pos + place.size();
    }
    EXPECT_NE(message.find("--data"), std::string::npos) << message;

    ASSERT_FALSE(locateData(at("empty"), looked, folder, message));
    EXPECT_NE(message.find(at("empty")), std::string::npos) << message;
}

TEST_F(DataSearchTest, SearchOrderIsCurrentFolderProgramFolderThenInstalled) {
    const std::string program = at("bin");
    const std::vector<std::string> order = dataSearchOrder(program);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "data");
    EXPECT_EQ(order[1], program + "/data");
    EXPECT_EQ(order[2], at("share/orvanel2")) << "installed beside the program's bin folder";

    // The program in the current folder: its data/ is the current folder's, looked at once.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::vector<std::string> here = dataSearchOrder(cwd);
    EXPECT_EQ(here[0], "data");
    EXPECT_NE(here[1], std::string(cwd) + "/data");
    // Without a known program folder: the current folder and the configured place.
    EXPECT_EQ(dataSearchOrder("").size(), 2u);
}

TEST(DataFolder, EveryDataFileLiesInTheChosenFolder) {
    const std::string before = dataFolder();
    EXPECT_EQ(dataFile("8.zdf"), before + "/8.zdf");
    setDataFolder("/usr/share/orvanel2");
    EXPECT_EQ(dataFile("9.zdf"), "/usr/share/orvanel2/9.zdf");
    setDataFolder(before);
}
