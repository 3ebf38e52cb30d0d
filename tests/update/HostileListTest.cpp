/*
 * Runs the updater against file lists in which one good entry is followed by a bad one, and checks
 * what ends up on disk. Each table row gives the bad entry's path, the server's replies for it,
 * what is planted in the writable folder beforehand and how the update must end. The test plants,
 * serves, runs Prepare and UpdateAll, then compares the recorded shell calls and the files with
 * the row. Plants and routes have to be in place before Prepare, which already fetches the list
 * and compares it. The fixture's destructor completes the check on the parent folder.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include "UpdaterFixture.h"

namespace update_test {
namespace {

using Reply = test_support::LoopbackHttpServer::Reply;
using Route = test_support::LoopbackHttpServer::Route;

// Done is an update that reaches "end 0" without a failure; the popups are told apart by the
// shell's last call.
enum class eEnd { Done, ConnectionPopup, WritePopup };
// Both links lead out of the writable folder; OldFile puts down a file that a failed download must
// leave as it was.
enum class ePlant { Nothing, FolderLinkToParent, FileLinkToSentinel, OldFile };

struct HostileCase {
  friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
  const char* name;
  // Listed after "ui/good"; "{parent}" stands for the sentinel parent's path.
  std::string path;
  std::vector<Route> replies;  // of the path's URL, in turn; none: 404
  ePlant plant;
  eEnd end;
};

// The list carries the CRC-32 of this text for the second entry in each row, so a reply with other
// bytes fails even when it arrives whole. It has to stay above kCases, which copies it while both
// are being initialised in order of definition.
const std::string kBody = "body of the hostile entry";

Route Good(const std::string& body) { return {Reply::Body, 200, body}; }

// Rows with a bad path and the end Done show that such an entry does not fail the update.
// EscapedNul passes its length, 6 + 1 + 5 = 12, because a string made from the bare literal would
// stop at the NUL.
const std::vector<HostileCase> kCases = {
    {"DotDot", "../escape", {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    {"NestedDotDot", "ui/../../escape", {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    {"Absolute", "{parent}/sentinel.txt", {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    {"DoubleSlash", "ui//escape", {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    {"Backslash", "..\\escape", {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    // Listed as "ui/nul&#0;.evil": cut at the NUL it would be fetched as "ui/nul", found nowhere.
    {"EscapedNul", std::string("ui/nul\0.evil", 12), {}, ePlant::Nothing, eEnd::Done},
    {"OverLong", std::string(2048, 'n'), {Good(kBody)}, ePlant::Nothing, eEnd::Done},
    {"FolderLink", "ui/planted", {Good(kBody)}, ePlant::FolderLinkToParent, eEnd::WritePopup},
    {"FileLink", "ui/linked", {Good(kBody)}, ePlant::FileLinkToSentinel, eEnd::Done},
    {"BadCrc", "ui/old", {Good("not the listed bytes")}, ePlant::OldFile, eEnd::ConnectionPopup},
    {"Truncated",
     "ui/old",
     {{Reply::Truncated, 200, kBody}},
     ePlant::OldFile,
     eEnd::ConnectionPopup},
    {"StalledBody",
     "ui/old",
     {{Reply::StalledBody, 200, kBody}},
     ePlant::OldFile,
     eEnd::ConnectionPopup},
    {"NotFoundThrice", "ui/old", {}, ePlant::OldFile, eEnd::ConnectionPopup},
    {"TwoTruncatedThenWhole",
     "ui/old",
     {{Reply::Truncated, 200, kBody}, {Reply::Truncated, 200, kBody}, Good(kBody)},
     ePlant::OldFile,
     eEnd::Done},
};

class HostileFileList : public UpdaterTest, public testing::WithParamInterface<HostileCase> {
 protected:
  std::string Path() const {
    std::string path = GetParam().path;
    const size_t at = path.find("{parent}");
    // 8 is the length of "{parent}". The temporary folder's name is known only at run time, so the
    // table cannot hold it.
    if (at != std::string::npos) path.replace(at, 8, parent.path());
    return path;
  }
  // Names below the writable folder that a write left behind half done.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    // Links to folders are not followed by default, so with FolderLink the search does not wander
    // into the parent through "ui".
    for (const auto& e : std::filesystem::recursive_directory_iterator(writableRoot)) {
      if (e.path().extension() == ".part") found.push_back(e.path().string());
    }
    return found;
  }
};

TEST_P(HostileFileList, NothingLeavesTheFolderNoCorruptFileAndTheUpdateEnds) {
  const HostileCase& c = GetParam();
  namespace fs = std::filesystem;
  switch (c.plant) {
    case ePlant::Nothing:
      break;
    case ePlant::FolderLinkToParent:
      // Writing "ui/planted" through this link would create "planted" in the parent, which is
      // looked for at the end.
      fs::create_directory_symlink(parent.path(), Writable("ui"));
      break;
    case ePlant::FileLinkToSentinel:
      fs::create_directory(Writable("ui"));
      // A write that followed this link would change the sentinel's text, which the fixture's
      // destructor compares.
      fs::create_symlink(parent.path() + "/sentinel.txt", Writable("ui/linked"));
      break;
    case ePlant::OldFile:
      fs::create_directory(Writable("ui"));
      // The temporary stream closes at the end of the statement, so the bytes are on disk before
      // the update starts.
      std::ofstream(Writable("ui/old")) << "old";
      break;
  }
  ServeServerList("10207");
  const std::string path = Path();
  ServeFileList(test_support::fileListDocument(
      10207, kContentFolders,
      {{"ui/good", test_support::zlibCrc32("good")}, {path, test_support::zlibCrc32(kBody)}}));
  ServeFile("ui/good", "good");
  if (!c.replies.empty()) server.routeInTurn(Content("root/" + path), c.replies);

  ASSERT_TRUE(Prepare());
  // UpdateAll is also true after a failure; which end it was is decided by the switch.
  ASSERT_TRUE(UpdateAll()) << "no end within " << kMaxFrames << " frames";
  switch (c.end) {
    case eEnd::Done:
      EXPECT_FALSE(shell.Failed());
      EXPECT_TRUE(shell.Has("end 0"));
      EXPECT_EQ(ReadWritable("ui/good"), "good");
      EXPECT_TRUE(fs::exists(Writable("ui/ui.clf")));
      break;
    case eEnd::ConnectionPopup:
      // There is at least one call here, since UpdateAll returns true only after a failure or "end
      // 0".
      EXPECT_EQ(shell.calls.back(), "failure connection");
      break;
    case eEnd::WritePopup:
      EXPECT_EQ(shell.calls.back(), "failure write");
      break;
  }
  if (c.end != eEnd::Done) {
    EXPECT_FALSE(shell.Has("end 0"));
    // The record lists only what was renamed into place: it is not written before the folder
    // is complete.
    EXPECT_FALSE(fs::exists(Writable("ui/ui.clf")));
    EXPECT_EQ(client.pendingRequests(), 0u);
  }
  if (c.plant == ePlant::OldFile) {
    // Only TwoTruncatedThenWhole expects the new body; the other rows with an old file must still
    // read "old".
    EXPECT_EQ(ReadWritable("ui/old"), c.end == eEnd::Done ? kBody : "old");
  }
  if (c.plant == ePlant::FileLinkToSentinel) {
    // is_symlink looks at the entry itself, so this tells a link replaced by a file from a link
    // written through.
    EXPECT_FALSE(fs::is_symlink(Writable("ui/linked")));
    EXPECT_EQ(ReadWritable("ui/linked"), kBody);
  }
  EXPECT_FALSE(fs::exists(parent.path() + "/escape"));
  EXPECT_FALSE(fs::exists(parent.path() + "/planted"));
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>());
  // The stray-entry and sentinel checks run when the fixture goes.
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFileList, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace update_test
