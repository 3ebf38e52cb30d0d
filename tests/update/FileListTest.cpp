/*
 * Checks how the updater reads, compares, splits and writes its checksum lists, and the CRC and
 * path rules they rest on. List text is parsed into an XML document, which the checker turns into
 * a list, a map or a folder list; comparing server list and client map gives the entries to fetch,
 * and a recorder writes finished files back to a list file. The checker keeps the version and the
 * error text between calls, so assertions on them refer to the call just before. Initialize sets
 * the version and the root folder and comes before any reading.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "devserver/TempDir.h"
#include "devserver/UpdateServerFiles.h"
#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"
#include "system/PlatformLog.h"
#include "update/CLFRecorder.h"
#include "update/CRC32.h"
#include "update/FileListText.h"
#include "update/FilePathRule.h"
#include "update/UpdateFileChecker.h"

namespace {

using test_support::TempDir;

// An independent reference for the class under test. The start value 0 is zlib's own for a new
// checksum.
uint32_t ZlibCrc(const std::vector<uint8_t>& bytes) {
  return static_cast<uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
}

TEST(Crc32, StandardCheckValueAndRandomBuffersAndFilesMatchZlib) {
  CRC32 crc;
  uint32_t value = 0;
  // The buffer call returns true on failure, hence ASSERT_FALSE for success; the file calls return
  // an enum instead. Length 3 leaves out the string's terminator.
  ASSERT_FALSE(crc.getCRCFromBuffer(reinterpret_cast<const uint8_t*>("abc"), 3, value));
  EXPECT_EQ(value, 0x352441C2u);

  TempDir dir;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Sizes around the 4,096-byte read block.
  for (size_t size : {1u, 100u, 4095u, 4096u, 4097u, 8192u, 100000u}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    ASSERT_FALSE(crc.getCRCFromBuffer(bytes.data(), static_cast<uint32_t>(size), value));
    EXPECT_EQ(value, ZlibCrc(bytes)) << size;
    dir.write("f", std::string(bytes.begin(), bytes.end()));
    const std::string path = dir.path() + "/f";
    // Cleared so that the result left by the buffer call cannot pass for the file's.
    value = 0;
    ASSERT_EQ(crc.getCRCFromFile(path.c_str(), value), CRC32::eSuccess);
    EXPECT_EQ(value, ZlibCrc(bytes)) << size;
    long length = 0;
    ASSERT_EQ(crc.getFileSize(path.c_str(), length), CRC32::eSuccess);
    EXPECT_EQ(length, static_cast<long>(size));
  }
}

TEST(Crc32, FailuresLeaveTheValue) {
  CRC32 crc;
  // A marker value, checked once at the end after all the failing calls: none of them may write to
  // it.
  uint32_t value = 123;
  EXPECT_TRUE(crc.getCRCFromBuffer(nullptr, 3, value));
  EXPECT_TRUE(crc.getCRCFromBuffer(reinterpret_cast<const uint8_t*>("a"), 0, value));
  EXPECT_EQ(crc.getCRCFromFile("/nonexistent/file", value), CRC32::eCannotOpen);
  // An empty path and a null one give the same code, distinct from that of a named file that
  // cannot be opened.
  EXPECT_EQ(crc.getCRCFromFile("", value), CRC32::eNoPath);
  EXPECT_EQ(crc.getCRCFromFile(nullptr, value), CRC32::eNoPath);
  EXPECT_EQ(value, 123u);
}

// Folders of 99 characters and a file name, length bytes in all.
std::string PathOfLength(size_t length) {
  std::string path;
  while (path.size() + 100 < length) path += std::string(99, 'd') + "/";
  // The loop stops with 1 to 100 characters to go, so the file name is never empty for a length
  // above zero. For 250 it adds two folders, 200 characters, and leaves a name of 50.
  return path + std::string(length - path.size(), 'f');
}

TEST(FilePathRule, TakesOnlyPlainRelativeNames) {
  struct Case {
    std::string path;
    bool safe;
  };
  // Dots are refused only when they make up a whole component: "..a/b.." passes, "a/./b" does not.
  // Empty components, a leading or trailing slash, backslashes and control characters including
  // 0x7f are refused. Both limits are inclusive, so a path or component of exactly the maximum
  // length passes and one character more fails.
  const std::vector<Case> cases = {
      {"a", true},
      {"campaign/c_01/m.dat", true},
      {"unit/unit_00051/x.png", true},
      {"..a/b..", true},
      {PathOfLength(kMaxFilePath), true},
      {"", false},
      {"..", false},
      {"../x", false},
      {"a/../../x", false},
      {"a/./b", false},
      {".", false},
      {"/etc/passwd", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"..\\x", false},
      {std::string("a\nb"), false},
      {std::string("a\tb"), false},
      {std::string("a\x7f"), false},
      {PathOfLength(kMaxFilePath + 1), false},
      {std::string(kMaxFileComponent + 1, 'a'), false},
      {std::string(kMaxFileComponent, 'a'), true},
  };
  // The message shows at most 40 characters, as some of the paths are very long.
  for (const Case& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path.substr(0, 40);
}

// Gives the reading tests a checker rooted in a temporary folder and one document that parse
// refills.
class FileListReader : public testing::Test {
 protected:
  // Version 1 differs from the versions in the test lists, so a test can tell one read from a
  // header from one left alone.
  void SetUp() override { checker.Initialize("Tarvesh", 1, dir.path()); }
  // A failed assert in here ends only this helper and not the calling test, which runs on with the
  // failure already recorded.
  void parse(const std::string& xml) {
    document.Clear();
    ASSERT_EQ(ParseFileListText(document, xml), tinyxml2::XML_SUCCESS);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  engine::LogCapture quiet;
  TempDir dir;
  CUpdateFileChecker checker;
  tinyxml2::XMLDocument document;
};

TEST_F(FileListReader, ReadsHeaderFoldersAndEntriesAndSkipsBadOnes) {
  // Of the ten files seven have paths the rule refuses, and the "../" folder falls out likewise.
  // The explicit length 14 is needed to carry the NUL: 8 characters before it and 5 after. Cut at
  // the NUL, that name would look like a valid "ui/b.png" with the wrong checksum 9.
  parse(test_support::fileListDocument(
      10208, {{"campaign/", "campaign.clf"}, {"../", "x.clf"}, {"ui/", "ui.clf"}},
      {{"campaign/a.dat", 1},
       {"campaign/a.dat", 2},
       {"../escape", 3},
       {"a/../../x", 4},
       {"/abs", 5},
       {"a//b", 6},
       {"a\\b", 7},
       {std::string(kMaxFilePath + 1, 'n'), 8},
       {std::string("ui/b.png\0.evil", 14), 9},
       {"ui/b.png", 4294967295u}}));
  CheckSumList list;
  ASSERT_EQ(checker.Document2CheckList(document, list), CUpdateFileChecker::eSuccess);
  EXPECT_EQ(checker.GetVersion(), 10208);
  EXPECT_EQ(checker.GetErrorText(), "eFCS_Success - CreateXmlFromList");
  // The list keeps both entries for campaign/a.dat; duplicates go only when the same document is
  // read into a map, which has two.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front().crc, 1u);
  EXPECT_EQ(list.back().filepath, "ui/b.png");
  // The largest 32-bit value has to come through unchanged, so the checksum cannot be read as a
  // signed number.
  EXPECT_EQ(list.back().crc, 4294967295u);

  CheckSumMap map;
  ASSERT_EQ(checker.Document2CheckList(document, map), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("campaign/a.dat").crc, 1u);  // the first entry of a path stays

  FolderList folders;
  ASSERT_EQ(checker.Document2FolderList(document, folders), CUpdateFileChecker::eSuccess);
  EXPECT_EQ(folders, (FolderList{{"campaign/", "campaign.clf"}, {"ui/", "ui.clf"}}));
}

TEST_F(FileListReader, EntriesWithoutCrcOrPathAreSkippedNotFilledFromTheLastOne) {
  // Only "a" and "f" are complete. Were values carried over from entry to entry, "b" would get
  // checksum 5. The other three have checksums that are not plain 32-bit numbers: a negative one,
  // 4294967296, which is one past the maximum, and one with a trailing letter.
  parse(R"(<xml_root><filelist>
      <file crc="5" filepath="a"/><file filepath="b"/><file crc="6"/>
      <file crc="-1" filepath="c"/><file crc="4294967296" filepath="d"/><file crc="1x" filepath="e"/>
      <file crc="7" filepath="f"/></filelist></xml_root>)");
  CheckSumList list;
  ASSERT_EQ(checker.Document2CheckList(document, list), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.front().filepath, "a");
  EXPECT_EQ(list.back().filepath, "f");
  EXPECT_EQ(list.back().crc, 7u);
  EXPECT_EQ(checker.GetVersion(), 1);  // no header: the version stays
}

TEST_F(FileListReader, AReferenceToNulSkipsItsEntryInsteadOfCuttingTheName) {
  // Every spelling of a reference to NUL, beside references to ordinary characters and texts
  // tinyxml2 does not decode ("&#X00;"), which stay.
  parse(R"(<xml_root><folderlist>
      <folder path="ui/" name="ui.clf&#0;x"/><folder path="map/" name="map.clf"/></folderlist><filelist>
      <file crc="1" filepath="ui/a&#0;.png"/><file crc="2" filepath="ui/b&#x0;"/>
      <file crc="3" filepath="ui/c&#000;"/><file crc="4" filepath="ui/d&#X00;"/>
      <file crc="5" filepath="ui/&#48;&#x41;&#00100;"/><file crc="6" filepath="ui/a"/>
      <file crc="7&#0;" filepath="ui/e"/><file crc="8" filepath="ui/&amp;#0;"/></filelist></xml_root>)");
  CheckSumList list;
  ASSERT_EQ(checker.Document2CheckList(document, list), CUpdateFileChecker::eSuccess);
  std::vector<std::string> names;
  for (const CheckSumElement& e : list) names.push_back(e.filepath);
  // The decimal 48, hexadecimal 41 and zero-padded 100 decode to "0", "A" and "d". "ui/a" appears
  // once, from the sixth entry; the first, cut at its NUL, would have added a second. The last
  // name is an escaped ampersand followed by ordinary text, so it is no reference at all. The
  // entry with the NUL in its checksum is dropped too.
  EXPECT_EQ(names, (std::vector<std::string>{"ui/d&#X00;", "ui/0Ad", "ui/a", "ui/&#0;"}));
  FolderList folders;
  ASSERT_EQ(checker.Document2FolderList(document, folders), CUpdateFileChecker::eSuccess);
  EXPECT_EQ(folders, (FolderList{{"map/", "map.clf"}}));
}

TEST_F(FileListReader, AReferenceNamingNoCharacterSkipsItsEntry) {
  // tinyxml2 drops "&#4294967296;" (the name "ui/ax" would be fetched) and writes the others as
  // bytes no UTF-8 text holds; U+10FFFF is the last character and stays.
  parse(R"(<xml_root><folderlist><folder path="ui/" name="ui&#x110000;.clf"/></folderlist><filelist>
      <file crc="1" filepath="ui/a&#4294967296;x"/><file crc="2" filepath="ui/b&#1114112;"/>
      <file crc="3" filepath="ui/c&#xD800;"/><file crc="4" filepath="ui/d&#xdfff;"/>
      <file crc="5" filepath="ui/e&#99999999999999999999;"/><file crc="6" filepath="ui/f&#1114111;"/>
      <file crc="7" filepath="ui/g&#xD7FF;&#57344;"/></filelist></xml_root>)");
  CheckSumList list;
  ASSERT_EQ(checker.Document2CheckList(document, list), CUpdateFileChecker::eSuccess);
  std::vector<std::string> names;
  for (const CheckSumElement& e : list) names.push_back(e.filepath);
  // The surviving names hold the characters at the edges of what is allowed: U+10FFFF, then U+D7FF
  // and U+E000, which lie just below and just above the surrogate range. They are compared as
  // UTF-8 bytes.
  EXPECT_EQ(names, (std::vector<std::string>{"ui/f\xF4\x8F\xBF\xBF", "ui/g\xED\x9F\xBF\xEE\x80\x80"}));
  FolderList folders;
  ASSERT_EQ(checker.Document2FolderList(document, folders), CUpdateFileChecker::eSuccess);
  EXPECT_TRUE(folders.empty());
}

TEST_F(FileListReader, WithoutRootOrFile) {
  parse("<other/>");
  CheckSumList list{{1, 0, "stale"}};
  EXPECT_EQ(checker.Document2CheckList(document, list), CUpdateFileChecker::eNoRoot);
  EXPECT_EQ(checker.GetErrorText(), "eECS_Err_CannotFound - xml_root");
  // Filled beforehand to show that the output is emptied even when the call fails, so a caller
  // cannot go on with an older list.
  CheckSumList out{{1, 0, "stale"}};
  EXPECT_EQ(checker.CreateTotalUpdateList(document, {}, out), CUpdateFileChecker::eNoRoot);
  EXPECT_TRUE(out.empty());
  tinyxml2::XMLDocument loaded;
  EXPECT_EQ(checker.LoadDocument("missing.clf", loaded), CUpdateFileChecker::eLoadError);
  // The error text names the full path, the root folder from Initialize joined to the relative
  // name.
  EXPECT_EQ(checker.GetErrorText(), "File load error - " + dir.path() + "/missing.clf");
  dir.write("empty.clf", test_support::fileListDocument(10207, {}, {}));
  ASSERT_EQ(checker.LoadDocument("empty.clf", loaded), CUpdateFileChecker::eSuccess);
  // A document that has its root but no files is an error here, not an update with nothing to do.
  EXPECT_EQ(checker.CreateTotalUpdateList(loaded, {}, out), CUpdateFileChecker::eLoadError);
  EXPECT_TRUE(out.empty());
}

// A list file of any length around the read's blocks loads as its text parses: every entry,
// the last included, and a list cut at the end of a block is refused as the text is.
TEST_F(FileListReader, AListFileLoadsAsItsTextAtEveryLengthAroundTheReadBlocks) {
  std::vector<test_support::UpdateFileEntry> entries;
  for (uint32_t n = 0; n < 200; ++n) entries.push_back({"ui/" + std::to_string(n) + ".png", n});
  const std::string full = test_support::fileListDocument(10207, {}, entries);
  // Keeps the padding below from wrapping, since it is unsigned. The shortest length is 16383 and
  // the markers take 7, so a text of at most 16375 characters leaves a padding of 1 or more.
  ASSERT_LT(full.size(), 16u * 1024 - 8);
  // Padded in a comment to put the end of the text on each side of a block edge.
  const std::string head = full.substr(0, full.find("<xml_root>"));
  const std::string body = full.substr(head.size());
  for (const size_t length : {16u * 1024 - 1, 16u * 1024, 16u * 1024 + 1, 32u * 1024, 48u * 1024 + 7}) {
    SCOPED_TRACE(length);
    // The 7 is the length of the comment's opening and closing marks, 4 and 3.
    const size_t padding = length - body.size() - head.size() - 7;
    const std::string text = head + "<!--" + std::string(padding, 'p') + "-->" + body;
    ASSERT_EQ(text.size(), length);
    // The second text is cut after 16384 bytes. For the two shorter lengths that is the whole text
    // again; for the longer ones the end is missing.
    for (const std::string& written : {text, text.substr(0, 16 * 1024)}) {
      dir.write("list.clf", written);
      tinyxml2::XMLDocument loaded, parsed;
      const tinyxml2::XMLError load = LoadFileListFile(loaded, dir.path() + "/list.clf");
      // Parsing the same text in memory is the yardstick, for success and for the exact error
      // alike. A cut text that fails in both ways is a pass and has no entries to compare.
      EXPECT_EQ(load, ParseFileListText(parsed, written));
      if (load != tinyxml2::XML_SUCCESS) continue;
      CheckSumList fromFile, fromText;
      ASSERT_EQ(checker.Document2CheckList(loaded, fromFile), CUpdateFileChecker::eSuccess);
      ASSERT_EQ(checker.Document2CheckList(parsed, fromText), CUpdateFileChecker::eSuccess);
      ASSERT_EQ(fromFile.size(), entries.size());
      EXPECT_EQ(fromFile.back().filepath, "ui/199.png");
      EXPECT_EQ(fromFile.size(), fromText.size());
    }
  }
}

TEST_F(FileListReader, CompareWithMapYieldsMissingAndChangedServerEntries) {
  // One entry for each outcome: equal checksums, differing ones, and a file the client lacks. The
  // client also has "only", which the server does not list; it must not turn up in the result.
  const CheckSumList server = {{1, 0, "same"}, {2, 0, "changed"}, {3, 0, "new"}};
  const CheckSumMap client = {
      {"same", {1, 0, "same"}}, {"changed", {9, 0, "changed"}}, {"only", {4, 0, "only"}}};
  CheckSumList out;
  ASSERT_EQ(checker.CompareWithMap(server, client, out), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.front().filepath, "changed");
  // The checksum is the server's 2 and not the client's 9, because the entry describes the file to
  // fetch.
  EXPECT_EQ(out.front().crc, 2u);
  EXPECT_EQ(out.back().filepath, "new");
  // An empty server list is reported as an error, so it is not mistaken for a client that is up to
  // date.
  EXPECT_EQ(checker.CompareWithMap({}, client, out), CUpdateFileChecker::eLoadError);
}

TEST_F(FileListReader, GenerateUpdateListIsAPlainPrefixKeepingOrder) {
  CheckSumList total = {{1, 0, "data/unit.dat"}, {2, 0, "ui/data/y"}, {3, 0, "database/x.dat"}};
  CheckSumList download = {{0, 0, "earlier"}};
  // Matching entries move from total to the end of download. The prefix is compared as plain text,
  // so "data" also takes "database/x.dat", but not "ui/data/y", where it stands further in. The
  // result is the size of download afterwards, 1 + 2 = 3, and not the number moved.
  EXPECT_EQ(CUpdateFileChecker::GenerateUpdateList(total, download, "data"), 3);
  std::vector<std::string> paths;
  for (const auto& e : download) paths.push_back(e.filepath);
  EXPECT_EQ(paths, (std::vector<std::string>{"earlier", "data/unit.dat", "database/x.dat"}));
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(total.front().filepath, "ui/data/y");
  // Nothing starts with a blank, so nothing moves and the size is 3 as before.
  EXPECT_EQ(CUpdateFileChecker::GenerateUpdateList(total, download, " "), 3);
}

TEST_F(FileListReader, ListsAndMapsRoundTrip) {
  checker.Initialize("Tarvesh", 10207, dir.path());
  // Chosen to be hard to carry through XML: a path with characters that need escaping, the largest
  // checksum, and a path listed twice in an order that is not sorted.
  const CheckSumList list = {{0, 0, "b/z"}, {4294967295u, 0, "a/&<\"'>.dat"}, {77, 0, "b/z"}};
  const FolderList folders = {{"b/", "b.clf"}, {"a/", "a.clf"}};
  tinyxml2::XMLDocument written;
  checker.CheckList2Document(list, written, &folders);
  tinyxml2::XMLPrinter printer;
  written.Print(&printer);
  const std::string text = printer.CStr();
  EXPECT_NE(text.find("<!--Tarvesh - check files-->"), std::string::npos);
  EXPECT_NE(text.find("foldercount=\"2\""), std::string::npos);
  EXPECT_NE(text.find("crc=\"4294967295\""), std::string::npos);

  // A second checker that starts at version 1, so the 10207 found below must have come from the
  // text.
  CUpdateFileChecker reader;
  reader.Initialize("Tarvesh", 1, dir.path());
  parse(text);
  CheckSumList back;
  FolderList foldersBack;
  ASSERT_EQ(reader.Document2CheckList(document, back), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(reader.Document2FolderList(document, foldersBack), CUpdateFileChecker::eSuccess);
  EXPECT_EQ(reader.GetVersion(), 10207);
  EXPECT_EQ(foldersBack, folders);
  ASSERT_EQ(back.size(), list.size());
  // Walks both lists side by side, which checks the order and the repeated path as well as the
  // values.
  auto it = back.begin();
  for (const auto& e : list) {
    EXPECT_EQ(it->filepath, e.filepath);
    EXPECT_EQ(it->crc, e.crc);
    ++it;
  }

  const CheckSumMap map = {{"a", {1, 0, "a"}}, {"b/c", {2, 0, "b/c"}}};
  // Writes into the document used above, without folders this time. The old content has to be
  // replaced, or the search for "folderlist" below would find the earlier one.
  checker.CheckList2Document(map, written);
  tinyxml2::XMLPrinter mapPrinter;
  written.Print(&mapPrinter);
  parse(mapPrinter.CStr());
  EXPECT_EQ(std::string(mapPrinter.CStr()).find("folderlist"), std::string::npos);
  CheckSumMap mapBack;
  ASSERT_EQ(reader.Document2CheckList(document, mapBack), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(mapBack.size(), 2u);
  EXPECT_EQ(mapBack.at("b/c").crc, 2u);
}

TEST_F(FileListReader, RecordIsSavedOnlyAfterItsFolderLastFileAndReadsBack) {
  checker.Initialize("Tarvesh", 10207, dir.path());
  CCLFRecorder recorder;
  ASSERT_TRUE(recorder.Init(&checker, "campaign/campaign.clf"));  // no file yet: empty
  EXPECT_TRUE(recorder.GetRecords().empty());
  const std::string file = dir.path() + "/campaign/campaign.clf";
  const CheckSumElement a{1, 0, "campaign/a"}, b{2, 0, "campaign/b"}, c{3, 0, "campaign/c"};
  // Marks the three files as still to come. The list file is written only when the last of them
  // has been inserted.
  for (const auto& e : {a, b, c}) recorder.InsertDirty(e);
  EXPECT_TRUE(recorder.IsDirty());
  EXPECT_TRUE(recorder.InsertElement(a));
  EXPECT_TRUE(recorder.InsertElement(b));
  EXPECT_FALSE(std::filesystem::exists(file));
  // The checksum 33 differs from the 3 announced for this path, yet the folder counts as finished:
  // pending files are matched by path, and the checksum given last is the one recorded.
  EXPECT_TRUE(recorder.InsertElement({33, 0, "campaign/c"}));
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(recorder.IsDirty());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type that stat returns with them.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // Counts the entries of the folder, where the list file should be the only one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "/campaign"),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left

  CCLFRecorder again;
  ASSERT_TRUE(again.Init(&checker, "campaign/campaign.clf"));
  ASSERT_EQ(again.GetRecords().size(), 3u);
  EXPECT_EQ(again.GetRecords().at("campaign/c").crc, 33u);

  // XML cut off in the middle of a tag. Init still succeeds and starts with no records, as it does
  // when the file is absent.
  dir.write("broken.clf", "<xml_root><filelist><file");
  CCLFRecorder broken;
  EXPECT_TRUE(broken.Init(&checker, "broken.clf"));
  EXPECT_TRUE(broken.GetRecords().empty());
  // Without Init there is no checker or file to work with, so loading and saving both return
  // false.
  CCLFRecorder unset;
  EXPECT_FALSE(unset.Load());
  EXPECT_FALSE(unset.Save());
}

// UPDATE_FUZZ_CORPUS has to be defined by the build as a path. The result must be above zero, so a
// run that returns zero fails the test.
TEST(FileListFuzzSeeds, RunClean) {
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(UPDATE_FUZZ_CORPUS) / "filelist",
                                       fuzz_targets::FuzzFileList),
            0);
}

}  // namespace
