// The user's data and config folders by the XDG rule, read from the
// environment, and the making of a folder with its parents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/userfolders.h"

namespace {

// Sets (or with nullopt unsets) an environment variable for its lifetime,
// then puts back what was there.
class ScopedVariable {
public:
    // The old value is read before anything is changed, so the destructor can put it back. A
    // variable that is set but empty is saved as "" and comes back set, which is not the same as
    // unset. Only a null from getenv leaves saved as nullopt.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Objects are destroyed in reverse order, so nested ScopedVariable objects for one name
    // restore each layer in turn and end with the value from before the test.
    ~ScopedVariable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    // Copies are deleted because each copy would restore the variable again when it is destroyed.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name string must outlive the object. Every caller here
    // passes a string literal.
    const char* name;
    std::optional<std::string> saved;
};

}  // namespace

// Each case feeds one value to each XDG variable in turn under a given HOME. A non-absolute or
// empty XDG value falls back to HOME. In the "relative" case, HOME "/home/u/" gives
// "/home/u/.local/share/orvanel2" with no doubled slash. A relative HOME gives empty strings.
TEST(UserFolders, TheXdgVariablesWinWhenAbsoluteElseTheHomesFolders) {
    const std::optional<std::string> unset;
    const struct {
        const char* name;
        std::optional<std::string> xdg, home;
        std::string data, config, cache;  // the program's folders
    } cases[] = {
        {"both set", std::string("/xdg"), std::string("/home/u"), "/xdg/orvanel2", "/xdg/orvanel2", "/xdg/orvanel2"},
        {"unset", unset, std::string("/home/u"), "/home/u/.local/share/orvanel2", "/home/u/.config/orvanel2",
         "/home/u/.cache/orvanel2"},
        {"empty", std::string(""), std::string("/home/u"), "/home/u/.local/share/orvanel2", "/home/u/.config/orvanel2",
         "/home/u/.cache/orvanel2"},
        {"relative", std::string("here/data"), std::string("/home/u/"), "/home/u/.local/share/orvanel2",
         "/home/u/.config/orvanel2", "/home/u/.cache/orvanel2"},
        {"trailing slashes", std::string("/xdg//"), std::string("/home/u"), "/xdg/orvanel2", "/xdg/orvanel2",
         "/xdg/orvanel2"},
        {"the root", std::string("/"), std::string("/home/u"), "/orvanel2", "/orvanel2", "/orvanel2"},
        {"a home of /", unset, std::string("/"), "/.local/share/orvanel2", "/.config/orvanel2", "/.cache/orvanel2"},
        {"a relative home", unset, std::string("home/u"), "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // HOME stays set across all three lookups of a case.
        const ScopedVariable home("HOME", c.home);
        {
            const ScopedVariable data("XDG_DATA_HOME", c.xdg);
            // The config variable is unset so the data lookup cannot be served by it.
            const ScopedVariable config("XDG_CONFIG_HOME", unset);
            EXPECT_EQ(userDataFolder(), c.data);
        }
        {
            const ScopedVariable cache("XDG_CACHE_HOME", c.xdg);
            EXPECT_EQ(userCacheFolder(), c.cache);
        }
        // The inner scope has already restored XDG_DATA_HOME to its value before the test, so it
        // is unset again here before the config lookup.
        const ScopedVariable data("XDG_DATA_HOME", unset);
        const ScopedVariable config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(userConfigFolder(), c.config);
    }
}

// The home folder from the password database differs from machine to machine. Only an absolute
// path with the fixed suffix is checked.
TEST(UserFolders, WithoutHomeThePasswordDatabaseGivesIt) {
    const ScopedVariable home("HOME", std::nullopt);
    const ScopedVariable data("XDG_DATA_HOME", std::nullopt);
    const std::string folder = userDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.substr(folder.size() - std::string("/.local/share/orvanel2").size()), "/.local/share/orvanel2");
}

TEST(UserFolders, MakeFoldersMakesTheParentsAndSaysWhyItCannot) {
    const std::string base = ::testing::TempDir() + "userfolders_test";
    // Leftovers from an earlier run are removed so the first makeFolders really has to create the
    // whole chain.
    std::filesystem::remove_all(base);
    std::string cause;
    EXPECT_TRUE(makeFolders(base + "/a/b/c", cause)) << cause;
    EXPECT_TRUE(std::filesystem::is_directory(base + "/a/b/c"));
    // A second call on a folder that already exists must still succeed.
    EXPECT_TRUE(makeFolders(base + "/a/b/c", cause)) << "an existing folder is fine";

    // A file where a folder should be.
    std::FILE* blocker = std::fopen((base + "/file").c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    // Both a path that is a file and a path beneath that file must fail. cause is cleared each
    // round so text from the previous round cannot satisfy the check.
    for (const std::string& folder : {base + "/file", base + "/file/below"}) {
        cause.clear();
        EXPECT_FALSE(makeFolders(folder, cause)) << folder;
        EXPECT_FALSE(cause.empty()) << folder;
    }
    // Clean up so that later runs start from nothing.
    std::filesystem::remove_all(base);
}
