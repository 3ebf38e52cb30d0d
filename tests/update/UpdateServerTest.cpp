/*
 * Tests the loopback server's folder mode, in which replies come from files on disk instead of
 * routes set one by one. The first test writes a complete update folder and lets the real updater
 * fetch it. The second sends raw requests and checks the status codes, mainly for paths that must
 * not be found.
 */
#include <filesystem>

#include "UpdaterFixture.h"
#include "support/RawHttp.h"

namespace update_test {
namespace {

TEST_F(UpdaterTest, ServedFolderUpdatesTheClient) {
  test_support::TempDir served;
  test_support::UpdateContent content;
  content.folders = kContentFolders;
  // In a URL "#" and "?" would end the path and "%" would start an escape, so the odd name arrives
  // only if client and server agree on escaping.
  content.files = {{"campaign/a.dat", "a"},
                   {"ui/b/c.png", std::string(70000, 'c')},
                   {"ui/odd name #1?%+\xc3\xa9.png", "odd"}};
  test_support::writeUpdateServerFolder(served, CKelmUpdater::kClientVersion,
                                        server.url("/update/"), content);
  server.serveFolder(served.path());
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(UpdateAll());
  EXPECT_FALSE(shell.Failed());
  EXPECT_EQ(ReadWritable("ui/b/c.png"), std::string(70000, 'c'));
  EXPECT_EQ(ReadWritable("ui/odd name #1?%+\xc3\xa9.png"), "odd");
  EXPECT_TRUE(std::filesystem::exists(Writable("campaign/campaign.clf")));
}

TEST_F(UpdaterTest, ServedFolderAnswersOnlyGetsOfFilesInsideIt) {
  test_support::TempDir served;
  served.write("inside/file.txt", "inside");
  parent.write("outside.txt", "outside");
  std::filesystem::create_symlink(parent.path() + "/outside.txt", served.path() + "/link.txt");
  server.serveFolder(served.path());
  // Sends the request line exactly as written; an ordinary HTTP client might tidy "/../" before
  // sending it.
  const auto get = [&](const std::string& method, const std::string& path) {
    return test_support::rawHttpStatus(server.port(), method + " " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
  };
  EXPECT_EQ(get("GET", "/inside/file.txt"), 200);
  EXPECT_EQ(get("GET", "/inside/file%2Etxt?x=1"), 200);
  EXPECT_EQ(get("POST", "/inside/file.txt"), 405);
  // Some of these would lead to the existing file if resolved, such as
  // "/inside/../inside/file.txt", and still must give 404.
  for (const char* path :
       {"/inside", "/inside/../inside/file.txt", "/../outside.txt", "/%2e%2e/outside.txt",
        "/inside%2Ffile.txt", "/inside/file.txt%", "/inside/file%2", "/inside/%00",
        "/inside//file.txt", "/link.txt", "/inside\\file.txt", "/missing"}) {
    EXPECT_EQ(get("GET", path), 404) << path;
  }
  // The fixture's destructor reports whatever else lies in the parent folder, so the file has to
  // go before the test ends.
  std::filesystem::remove(parent.path() + "/outside.txt");
  std::filesystem::remove(served.path() + "/link.txt");
}

}  // namespace
}  // namespace update_test
