/*
 * Round-trips a picture through writePng and readPng. It also checks that readPng refuses missing,
 * folder, truncated, empty and non-PNG files with a reason whose start names the cause. Each test
 * works in its own folder under /tmp, which ScratchFolder creates with mkdtemp and deletes with
 * everything in it when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/pngreader.h"
#include "output/pngwriter.h"

namespace {

// A scratch folder, removed with what it holds.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char pattern[] = "/tmp/orvanel_pngreadXXXXXX";
        // mkdtemp rewrites the Xs in place. If it fails, path stays empty and each test stops at
        // its first assertion.
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

}  // namespace

TEST(PngReader, ReadsBackWhatTheWriterWrote) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const int width = 5, height = 3;
    std::vector<uint32_t> pixels(width * height);
    // Only the low 24 bits are kept, because the writer does not store the top byte; a nonzero top
    // byte could never read back equal.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 0x0b1d2fu) & 0xffffffu;
    const std::string path = scratch.path + "/p.png";
    ASSERT_TRUE(writePng(path.c_str(), pixels.data(), width, height, width * 4));

    std::vector<uint32_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(path.c_str(), read, w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(read, pixels);
}

TEST(PngReader, RefusesBrokenFilesAndSaysWhy) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::vector<uint32_t> pixels(64 * 64, 0x123456u);
    const std::string good = scratch.path + "/good.png";
    ASSERT_TRUE(writePng(good.c_str(), pixels.data(), 64, 64, 64 * 4));
    const auto size = std::filesystem::file_size(good);

    // Cut short in its data, cut inside its signature, empty, no PNG at all.
    const std::string cut = scratch.path + "/cut.png", stub = scratch.path + "/stub.png";
    const std::string empty = scratch.path + "/empty.png", text = scratch.path + "/text.png";
    std::filesystem::copy_file(good, cut);
    // Half the file keeps the signature and header but loses image data, which gives the damaged
    // case.
    std::filesystem::resize_file(cut, size / 2);
    std::filesystem::copy_file(good, stub);
    // Four bytes leave the eight-byte PNG signature incomplete, so the file is not recognised as
    // PNG at all.
    std::filesystem::resize_file(stub, 4);
    std::ofstream(empty).close();
    std::ofstream(text) << "not a picture\n";

    const struct {
        std::string path;
        const char* reason;  // the start of the reason
    } cases[] = {
        {scratch.path + "/missing.png", "file not found"},
        {scratch.path, "is a folder, not a file"},
        {cut, "damaged PNG file"},
        {stub, "not a PNG file"},
        {empty, "not a PNG file"},
        {text, "not a PNG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // These values show that a failed read leaves all three outputs as they were.
        std::vector<uint32_t> read = {7u};
        int w = -1, h = -1;
        std::string reason;
        EXPECT_FALSE(readPng(c.path.c_str(), read, w, h, &reason));
        // rfind at position 0 can only match at the start, so the reason must begin with the
        // expected text, while detail may follow it.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        // Nothing of a failed read reaches the caller.
        EXPECT_EQ(read, std::vector<uint32_t>{7u});
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }
}
