/*
 * Runs writable_folder::WriteFile on the real file system from a table of starting states and
 * checks what is left at the name. Each case prepares the path in a fresh temporary folder, the
 * inode is noted, the same bytes are written, and the result is examined with lstat, a full read
 * and a listing of the folder. The inode tells a file that was kept from one that was replaced.
 * Links and pipes must be prepared and noted before the write, since the result no longer shows
 * them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "devserver/TempDir.h"
#include "update/WritableFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  // Binary mode keeps the bytes as stored. A file that can't be opened reads as an empty string,
  // so it fails the comparison with the expected bytes.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses lstat, so a symbolic link is reported as the link itself and not as the file it points to.
// On failure the expectation is recorded and the zeroed struct is returned, which then fails the
// checks on type and mode.
struct stat Stat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A write of the bytes a name already holds, as such a write would leave them, keeps the file
// (its inode); whatever else is there (other bytes, another mode, a second link, a symbolic
// link, a pipe, nothing) is replaced by a regular file of mode 0644 holding the bytes, on the
// real file system.
TEST(WritableFolder, ANameAlreadyHoldingTheBytesIsLeftInPlace) {
  // 11 + 70,000 + 12 = 70,023 bytes, more than 64 KiB.
  const std::string bytes = "<xml_root>\n" + std::string(70'000, 'x') + "</xml_root>\n";
  struct Case {
    const char* name;
    std::function<void(const test_support::TempDir&, const std::string& path)> before;
    bool kept;
  };
  // Returns a step that writes the text and then sets the mode; chmod makes the mode exact
  // whatever the umask is. Text and mode are captured by value because the returned step outlives
  // this call. A failed ASSERT inside leaves the step, not the test.
  const auto file = [](std::string text, mode_t mode) {
    return [text, mode](const test_support::TempDir& dir, const std::string& path) {
      dir.write("lists/list.clf", text);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
  };
  // Both changes keep the length, so the size can't give them away. Index 100 lies in the run of
  // x, which spans 11 to 70,010, and the last byte turns from a newline into a tab.
  std::string changedLast = bytes, changedFirstBlock = bytes;
  changedLast.back() = '\t';
  changedFirstBlock[100] = 'y';
  const Case cases[] = {
      {"the same bytes", file(bytes, 0644), true},
      {"a byte changed at the end", file(changedLast, 0644), false},
      {"a byte changed in the first block", file(changedFirstBlock, 0644), false},
      {"the bytes cut short", file(bytes.substr(0, bytes.size() - 1), 0644), false},
      {"a byte more", file(bytes + "x", 0644), false},
      {"nothing", file("", 0644), false},
      {"mode 0600", file(bytes, 0600), false},
      {"mode 0755", file(bytes, 0755), false},
      {"a second link",
       [&](const test_support::TempDir& dir, const std::string& path) {
         // The second name goes outside lists, so the listing of that folder below doesn't meet
         // it. It raises the link count to 2, while the check below wants 1 at the path.
         file(bytes, 0644)(dir, path);
         ASSERT_EQ(::link(path.c_str(), (dir.path() + "/other").c_str()), 0);
       },
       false},
      {"a symbolic link to the bytes",
       [&](const test_support::TempDir& dir, const std::string& path) {
         // The target has the right bytes and mode, so the link itself is what sets this case
         // apart from the kept one.
         dir.write("target", bytes);
         ASSERT_EQ(::chmod((dir.path() + "/target").c_str(), 0644), 0);
         fs::create_directories(dir.path() + "/lists");
         fs::create_symlink(dir.path() + "/target", path);
       },
       false},
      {"a pipe",
       [&](const test_support::TempDir& dir, const std::string& path) {
         // mkfifo doesn't create parent folders, so lists is made first. A plain blocking open of
         // the pipe for reading would wait for a writer, and the test would hang.
         fs::create_directories(dir.path() + "/lists");
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
       },
       false},
      {"no file", [](const test_support::TempDir&, const std::string&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::TempDir dir;
    const std::string path = dir.path() + "/lists/list.clf";
    c.before(dir, path);
    // access follows links and would miss one whose target is gone; is_symlink adds that case.
    const bool existed = ::access(path.c_str(), F_OK) == 0 || fs::is_symlink(path);
    const ino_t before = existed ? Stat(path).st_ino : 0;
    ASSERT_TRUE(writable_folder::WriteFile(dir.path() + "/", "lists/list.clf", bytes.data(),
                                           bytes.size()));
    const struct stat after = Stat(path);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, 0644u);
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_EQ(Read(path), bytes);
    // With nothing there before, the left side is false whatever inode the new file gets.
    EXPECT_EQ(existed && after.st_ino == before, c.kept);
    if (fs::exists(dir.path() + "/target")) {
      EXPECT_EQ(Read(dir.path() + "/target"), bytes);
    }
    for (const auto& entry : fs::directory_iterator(dir.path() + "/lists")) {
      EXPECT_EQ(entry.path().filename(), "list.clf");  // no temporary file left
    }
  }
  // An empty write onto an empty file of the same kind keeps it too.
  const test_support::TempDir dir;
  dir.write("empty", "");
  const std::string path = dir.path() + "/empty";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const ino_t before = Stat(path).st_ino;
  ASSERT_TRUE(writable_folder::WriteFile(dir.path() + "/", "empty", "", 0));
  EXPECT_EQ(Stat(path).st_ino, before);
}

}  // namespace
