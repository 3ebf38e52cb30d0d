/*
 * Checks engine::FileUtils against real files, mostly in two temporary folders that serve as the
 * asset root and the writable root. The FileUtils instance is shared by the whole process, so
 * SetUp points both roots at the folders before each case and TearDown points them elsewhere
 * afterwards. Most cases put known bytes in place and compare them with what getFileData returns;
 * a path that can't be read must give an empty result.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "devserver/TempDir.h"
#include "system/FileUtils.h"

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utils.setAssetRoot(assets.path());
    utils.setWritableRoot(writable.path());
  }
  // Runs before the TempDir members are destroyed, so the shared instance no longer names this
  // case's folders once they go.
  void TearDown() override {
    utils.setAssetRoot("assets");
    utils.setWritableRoot("writable");
  }
  test_support::TempDir assets;
  test_support::TempDir writable;
  engine::FileUtils& utils = engine::FileUtils::instance();
};

TEST_F(FileUtilsTest, RootsEndWithSlash) {
  EXPECT_EQ(utils.getWritablePath(), writable.path() + "/");
  EXPECT_EQ(utils.assetRoot(), assets.path() + "/");
}

TEST_F(FileUtilsTest, PackagedAssetPathResolvesOnlyExistingFiles) {
  assets.write("ui/a.xml", "<a/>");
  EXPECT_EQ(utils.fullPathForFilename("ui/a.xml"), assets.path() + "/ui/a.xml");
  // A name that isn't found comes back unchanged, not joined to the root.
  EXPECT_EQ(utils.fullPathForFilename("ui/missing.xml"), "ui/missing.xml");
  EXPECT_EQ(utils.fullPathForFilename("/abs/x"), "/abs/x");
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithEmbeddedZeros) {
  // The explicit length 6 keeps the bytes after the zero; without it the string would end at "a".
  const std::string bytes("a\0b\r\nc", 6);
  writable.write("data/x.dat", bytes);
  const std::string path = utils.getWritablePath() + "data/x.dat";
  EXPECT_TRUE(utils.isFileExist(path));
  const auto binary = utils.getFileData(path, "rb");
  EXPECT_EQ(std::string(binary.begin(), binary.end()), bytes);
  // Mode "r" must return the same bytes as "rb", with the carriage return kept.
  const auto text = utils.getFileData(path, "r");
  EXPECT_EQ(std::string(text.begin(), text.end()), bytes);
}

// Lengths around the read's block and its size hint: every byte comes back, none added.
TEST_F(FileUtilsTest, ReadsEveryLengthWhole) {
  for (const size_t length : {1u, 65535u, 65536u, 65537u, 300001u}) {
    std::string bytes(length, '\0');
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but byte
    // 65536 is 5, and a repeated or swapped block shows.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    writable.write("big.dat", bytes);
    const auto read = utils.getFileData(utils.getWritablePath() + "big.dat");
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << length;
  }
  writable.write("empty.dat", "");
  EXPECT_TRUE(utils.getFileData(utils.getWritablePath() + "empty.dat").empty());
}

// A file that reports no length (the kernel's own) is still read to its end.
TEST_F(FileUtilsTest, ReadsFileThatReportsNoLength) {
  const std::string path = "/proc/self/cmdline";
  std::ifstream in(path, std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Stops here if the reference read got nothing, since two empty results would compare equal.
  ASSERT_FALSE(expected.empty());
  const auto read = utils.getFileData(path);
  EXPECT_EQ(std::string(read.begin(), read.end()), expected);
}

// A pipe reports no length and gives its bytes in pieces as they are written: every piece is
// read, past the first block, until the writer closes it.
TEST_F(FileUtilsTest, ReadsAPipeFedInPiecesToItsEnd) {
  const std::string path = writable.path() + "/pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string bytes(200'001, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
  // Opening a pipe for writing waits for a reader, and the reader waits for a writer, so the two
  // ends need separate threads.
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    for (size_t at = 0; fd >= 0 && at < bytes.size();) {
      // Pieces grow from 1, 2, 4 bytes and stay at 7919 or less; the minimum keeps the last one
      // inside the buffer.
      const size_t piece = std::min<size_t>(1 + at % 7919, bytes.size() - at);
      const ssize_t n = ::write(fd, bytes.data() + at, piece);
      if (n <= 0) break;
      // A write may take fewer bytes than asked, so the position moves by what was taken.
      at += static_cast<size_t>(n);
      if (at % 3 == 0) std::this_thread::yield();
    }
    // Closing the only writing end is what lets the reader see the end of the file.
    if (fd >= 0) ::close(fd);
  });
  const auto read = utils.getFileData(path);
  writer.join();
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
}

TEST_F(FileUtilsTest, MissingFileAndFolderReadAsNothing) {
  EXPECT_FALSE(utils.isFileExist(utils.getWritablePath() + "none"));
  // A folder exists but doesn't count as a file, and reading it below gives nothing.
  EXPECT_FALSE(utils.isFileExist(writable.path()));
  EXPECT_TRUE(utils.getFileData(utils.getWritablePath() + "none").empty());
  EXPECT_TRUE(utils.getFileData(writable.path()).empty());
}

}  // namespace
