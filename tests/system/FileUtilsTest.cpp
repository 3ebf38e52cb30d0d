#include <gtest/gtest.h>

#include "devserver/TempDir.h"
#include "system/FileUtils.h"

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utils.setAssetRoot(assets.path());
    utils.setWritableRoot(writable.path());
  }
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
  EXPECT_EQ(utils.fullPathForFilename("ui/missing.xml"), "ui/missing.xml");
  EXPECT_EQ(utils.fullPathForFilename("/abs/x"), "/abs/x");
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithEmbeddedZeros) {
  const std::string bytes("a\0b\r\nc", 6);
  writable.write("data/x.dat", bytes);
  const std::string path = utils.getWritablePath() + "data/x.dat";
  EXPECT_TRUE(utils.isFileExist(path));
  const auto binary = utils.getFileData(path, "rb");
  EXPECT_EQ(std::string(binary.begin(), binary.end()), bytes);
  const auto text = utils.getFileData(path, "r");
  EXPECT_EQ(std::string(text.begin(), text.end()), bytes);
}

TEST_F(FileUtilsTest, MissingFileAndFolderReadAsNothing) {
  EXPECT_FALSE(utils.isFileExist(utils.getWritablePath() + "none"));
  EXPECT_FALSE(utils.isFileExist(writable.path()));
  EXPECT_TRUE(utils.getFileData(utils.getWritablePath() + "none").empty());
}

}  // namespace
