/*
 * Checks the asset name rules, search path, atomic writes and read caps of FileUtils on real files
 * in scratch folders. Asset names are folded first and refused when they leave the root; what
 * remains is looked up in the search paths in order, and a read that fails gives an empty result
 * and a log line. The static calls take plain paths, bypass that lookup and report through their
 * return value. Tests that change the search path use SearchPathTest, because the FileUtils
 * instance is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <algorithm>
#include <fstream>

#include "IoTestSupport.h"
#include "io/FileUtils.h"

using eng::FileUtils;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Sets the search path for one test and puts the old one back.
class SearchPathTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = FileUtils::getInstance().getSearchPaths(); }
    // The TempDirs are locals of the test body and already removed here, so the paths it set must
    // not stay.
    void TearDown() override { FileUtils::getInstance().setSearchPaths(saved_); }
    std::vector<std::string> saved_;
};

}  // namespace

TEST(FileUtilsNames, RefusesNamesThatLeaveTheRoot) {
    // "a/../../b" goes one folder down, one up to the root and one more up, out of it. Backslashes
    // count as separators, so the same climb written with them is refused too.
    const char* refused[] = {"/etc/passwd", "../x", "a/../../b", "..", "", "\\x", "a\\..\\..\\b",
                             "C:/windows", "./..", "a/./../../b"};
    for (const char* name : refused) {
        EXPECT_FALSE(FileUtils::isSafeAssetName(name)) << name;
        EXPECT_EQ(FileUtils::normalizeAssetName(name), "") << name;
    }
    // The length is given because a plain literal would end at the NUL; a C file call would see
    // just "a" of this name.
    EXPECT_FALSE(FileUtils::isSafeAssetName(std::string("a\0b", 3)));
}

TEST(FileUtilsNames, FoldsNamesThatStayInside) {
    // "a/b/../../c" goes back to the root but not above it, so it folds to "c" instead of being
    // refused.
    const std::pair<const char*, const char*> cases[] = {
        {"levels/a.tmx", "levels/a.tmx"},
        {"levels/../tiles/t.tsx", "tiles/t.tsx"},
        {"./a//b/./c.png", "a/b/c.png"},
        {"a/b/../../c", "c"},
        {"a/", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::normalizeAssetName(c.first), c.second) << c.first;
}

TEST(FileUtilsNames, DirectoryOf) {
    EXPECT_EQ(FileUtils::directoryOf("a/b/c.png"), "a/b/");
    EXPECT_EQ(FileUtils::directoryOf("c.png"), "");
    EXPECT_EQ(FileUtils::directoryOf("/abs/c"), "/abs/");
}

TEST_F(SearchPathTest, FirstSearchPathHoldingTheFileWins) {
    iotest::TempDir gen, src;
    FileUtils::createDirectories(gen.file("levels"));
    FileUtils::createDirectories(src.file("levels"));
    writeText(gen.file("levels/a.txt"), "generated");
    writeText(src.file("levels/a.txt"), "source");
    writeText(src.file("only_src.txt"), "s");

    FileUtils& fu = FileUtils::getInstance();
    fu.setSearchPaths({src.path()});
    // The true puts the folder in front, so the generated copy hides the source copy of the same
    // name.
    fu.addSearchPath(gen.path(), true);
    fu.addSearchPath(src.path());  // already there: not added twice
    ASSERT_EQ(fu.getSearchPaths().size(), 2u);
    EXPECT_EQ(fu.getStringFromFile("levels/a.txt"), "generated");
    EXPECT_EQ(fu.getStringFromFile("only_src.txt"), "s");
    EXPECT_EQ(fu.fullPathForFilename("levels/../only_src.txt"), src.file("only_src.txt"));
    EXPECT_TRUE(fu.isFileExist("levels/a.txt"));
    EXPECT_FALSE(fu.isFileExist("levels"));  // a directory is not a file
}

TEST_F(SearchPathTest, RefusedAndMissingNamesReadEmptyWithALogLine) {
    iotest::TempDir root;
    iotest::TempDir outside;
    writeText(outside.file("secret.txt"), "secret");
    FileUtils& fu = FileUtils::getInstance();
    fu.setSearchPaths({root.path() + "/"});
    // Both scratch folders share a parent, so this name leads to a file that exists; an empty read
    // then comes from the refusal and not from a missing file.
    std::string climb = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";

    iotest::LogCapture cap;
    EXPECT_EQ(fu.getStringFromFile(outside.file("secret.txt")), "");
    EXPECT_EQ(fu.getStringFromFile(climb), "");
    EXPECT_TRUE(fu.getDataFromFile("/etc/passwd").empty());
    EXPECT_EQ(cap.lines.size(), 3u) << cap.all();
    EXPECT_TRUE(cap.contains("refused")) << cap.all();

    cap.lines.clear();
    EXPECT_EQ(fu.getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(cap.contains("not found")) << cap.all();
}

TEST(FileUtilsWrite, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    iotest::TempDir dir;
    std::string path = dir.file("save.json");
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "first"));
    // Seven bytes with a NUL in the middle: writing and reading back both have to go by length,
    // not by terminator.
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, std::string("sec\0ond", 7)));
    std::string back;
    ASSERT_TRUE(FileUtils::readFile(path, back));
    EXPECT_EQ(back, std::string("sec\0ond", 7));
    // A temporary left beside the target would show up in this list.
    EXPECT_EQ(iotest::listDir(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(FileUtilsWrite, FailedWriteKeepsTheOldFile) {
    iotest::TempDir dir;
    std::string path = dir.file("keep.txt");
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "old"));
    iotest::LogCapture cap;
    // A directory stands where the file should go: the rename fails.
    ASSERT_TRUE(FileUtils::createDirectories(dir.file("sub")));
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("sub"), "x"));
    // The parent folder is missing, and writeFileAtomic() does not create it.
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("no/such/dir/f"), "x"));
    EXPECT_FALSE(cap.lines.empty());
    std::string back;
    ASSERT_TRUE(FileUtils::readFile(path, back));
    EXPECT_EQ(back, "old");
    auto names = iotest::listDir(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.txt", "sub"}));
}

TEST(FileUtilsWrite, CreateDirectoriesMakesParents) {
    iotest::TempDir dir;
    EXPECT_TRUE(FileUtils::createDirectories(dir.file("a/b/c")));
    EXPECT_TRUE(FileUtils::createDirectories(dir.file("a/b/c")));  // exists already
    writeText(dir.file("file"), "x");
    EXPECT_FALSE(FileUtils::createDirectories(dir.file("file")));
    // Starts as junk so that the empty result shows a failed read clearing the caller's string.
    std::string out = "junk";
    EXPECT_FALSE(FileUtils::readFile(dir.file("missing"), out));
    EXPECT_EQ(out, "");
}

// --- size caps -------------------------------------------------------------------

TEST(FileUtilsCap, ReadsUpToTheCapAndTellsTooLargeFromMissing) {
    iotest::TempDir dir;
    writeText(dir.file("small"), "12345");
    std::string out;
    // The cap is inclusive: 5 bytes pass with cap 5 and fail with cap 4, and the failure leaves no
    // partial content in out.
    EXPECT_EQ(FileUtils::readFile(dir.file("small"), out, 5).status, FileUtils::ReadStatus::OK);
    EXPECT_EQ(out, "12345");
    EXPECT_EQ(FileUtils::readFile(dir.file("small"), out, 4).status, FileUtils::ReadStatus::TOO_LARGE);
    EXPECT_EQ(out, "");
    EXPECT_EQ(FileUtils::readFile(dir.file("missing"), out).status, FileUtils::ReadStatus::MISSING);
    EXPECT_EQ(FileUtils::readFile(dir.path(), out).status, FileUtils::ReadStatus::UNREADABLE);
    EXPECT_FALSE(FileUtils::readFile(dir.path(), out));
    // An endless device stops at the cap instead of filling memory.
    EXPECT_EQ(FileUtils::readFile("/dev/zero", out, 1 << 20).status, FileUtils::ReadStatus::TOO_LARGE);
    EXPECT_EQ(out, "");
    // Without a cap argument a default limit still applies.
    EXPECT_EQ(FileUtils::readFile("/dev/zero", out).status, FileUtils::ReadStatus::TOO_LARGE);
}

TEST(FileUtilsCap, AFifoThatNeverEndsStopsAtTheCap) {
    iotest::TempDir dir;
    std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without this, the write after the reader hangs up would kill the test process instead of
    // failing with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread.
    std::thread writer([&] {
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        // 4096 chunks of 4096 bytes make 16 MiB, against a cap of 64 KiB, which is 16 chunks.
        std::string chunk(4096, 'x');
        // Until the reader hangs up (EPIPE), or a bound far past the cap.
        for (int i = 0; i < 4096 && ::write(fd, chunk.data(), chunk.size()) > 0; ++i) {
        }
        ::close(fd);
    });
    std::string out;
    EXPECT_EQ(FileUtils::readFile(fifo, out, 64 * 1024).status, FileUtils::ReadStatus::TOO_LARGE);
    // This returns because readFile() closed its end: with the pipe full and still open, the
    // writer would block forever.
    writer.join();
    EXPECT_EQ(out, "");
}

TEST_F(SearchPathTest, AnAssetOverTheCapIsALogLineAndEmpty) {
    iotest::TempDir root;
    std::string big = root.file("big.plist");
    // truncate() needs an existing file, so an empty one is made first and then grown to one byte
    // past MAX_FILE_BYTES.
    writeText(big, "");
    // Sparse: the size without the disk space.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(FileUtils::MAX_FILE_BYTES) + 1), 0);
    writeText(root.file("fits.txt"), "ok");
    FileUtils& fu = FileUtils::getInstance();
    fu.setSearchPaths({root.path()});
    iotest::LogCapture cap;
    EXPECT_EQ(fu.getStringFromFile("big.plist"), "");
    EXPECT_TRUE(fu.getDataFromFile("big.plist").empty());
    EXPECT_TRUE(cap.contains("big.plist")) << cap.all();
    EXPECT_TRUE(cap.contains("larger than")) << cap.all();
    EXPECT_EQ(fu.getStringFromFile("fits.txt"), "ok");
}
