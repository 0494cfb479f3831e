// Set-up shared by every test process, done before any test starts:
// - SDL uses its dummy video and audio drivers unless the environment
//   already names drivers;
// - ::testing::TempDir() is a directory of this process alone, because ctest
//   runs tests of one fixture in parallel processes that would otherwise
//   share (and delete) each other's scratch files. It is removed at exit;
// - the user's data and config folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME)
//   lie in that directory, so no test writes camera keys or the dialog's
//   choices into the home of whoever runs the tests.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
struct TestProcessSetup {
    std::string scratch;

    TestProcessSetup() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char pattern[] = "/tmp/orvanel_tests_XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            scratch = pattern;
            setenv("TEST_TMPDIR", (scratch + "/").c_str(), 1);
            setenv("XDG_DATA_HOME", (scratch + "/data-home").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (scratch + "/config-home").c_str(), 1);
        }
    }
    ~TestProcessSetup() {
        if (scratch.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
} testProcessSetup;
}  // namespace
