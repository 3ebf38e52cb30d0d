#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/StringDeposit.h"
#include "data/StringTableCache.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "fuzz/StringTreeOracle.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzz_targets::CTinyXmlTree;
using fuzz_targets::TablesDifference;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Ui(const std::string& nodes) {
  return "<XML_ROOT><HEADER TYPE=\"9\"/><DATA>" + nodes + "</DATA></XML_ROOT>";
}

// count UI entries from id 1, each text the prefix and its id.
std::string UiEntries(int count, const std::string& prefix) {
  std::string nodes;
  for (int id = 1; id <= count; ++id) {
    nodes += "<NODE Index=\"" + std::to_string(id) + "\"><NAME>" + prefix + std::to_string(id) +
             "</NAME></NODE>";
  }
  return Ui(nodes);
}

// The tables TinyXML-2 reads from the files in turn, their white space kept.
void LoadWithTinyXml(CStringDeposit& tables, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const Bytes xml = ReadFile(path);
    CTinyXmlTree tree(false);
    ASSERT_TRUE(tree.Parse(reinterpret_cast<const char*>(xml.data()), xml.size())) << path;
    tables.XmlDocumentLoad(tree);
  }
}

// Whether the file at path has a whole cache of its bytes next to it.
bool HasItsCache(const std::string& path) {
  struct Ignore final : IStringTableSink {
    void Expect(eXmlStringType, uint32_t) override {}
    bool Begin(eXmlStringType, uint32_t) override { return false; }
    void AddText(uint8_t, std::string_view) override {}
    void End() override {}
  } ignore;
  return ReadStringTableCache(ReadFile(StringTableCachePath(path)), ReadFile(path), ignore);
}

TEST(StringTableCache, EveryDownloadedFileReadsAgainFromItsCacheAsTinyXmlReadsIt) {
  test_support::TempDir writable;
  test_support::writeGameDataSet(writable, {.texts = 300});
  int files = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(writable.path())) {
    if (file.path().extension() != ".xml") continue;
    const std::string path = file.path().string();
    CStringDeposit oracle;
    LoadWithTinyXml(oracle, {path});
    for (const char* load : {"from the XML", "from the cache"}) {
      CStringDeposit tables;
      ASSERT_EQ(tables.LoadFromfile(path), 1) << path << ' ' << load;
      EXPECT_EQ(TablesDifference(tables, oracle), "") << path << ' ' << load;
      EXPECT_TRUE(HasItsCache(path)) << path << ' ' << load;
    }
    ++files;
  }
  EXPECT_GT(files, 15);
}

// A folder with ui.xml of five entries, and a whole cache for its bytes made from other tables:
// three entries, "cache 1" to "cache 3".
struct FileAndOtherCache {
  FileAndOtherCache() {
    folder.write("ui.xml", UiEntries(5, "xml "));
    const std::string otherXml = UiEntries(3, "cache ");
    EXPECT_EQ(other.LoadFromBuffer(otherXml.data(), unsigned(otherXml.size())), 1);
    cache = StringTableCacheOf(other, ReadFile(path));
  }
  test_support::TempDir folder;
  const std::string path = folder.path() + "/ui.xml";
  CStringDeposit other;
  Bytes cache;
};

// The cache, not the XML, gives a later load its entries: one made from other tables for the
// same bytes is what the load holds.
TEST(StringTableCache, ACacheOfTheFilesBytesIsWhatALaterLoadReads) {
  FileAndOtherCache file;
  WriteFile(StringTableCachePath(file.path), file.cache);
  CStringDeposit tables;
  ASSERT_EQ(tables.LoadFromfile(file.path), 1);
  EXPECT_EQ(TablesDifference(tables, file.other), "");
}

Bytes WithEntriesCrc(Bytes cache) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), cache.data() + kStringTableCacheHeaderSize,
                          uInt(cache.size() - kStringTableCacheHeaderSize));
  for (size_t n = 0; n < 4; ++n) cache[20 + n] = uint8_t(crc >> (8 * n));
  return cache;
}

struct BrokenCache {
  const char* name;
  std::function<Bytes(Bytes)> breakIt;  // from a whole cache of other tables for the file
};

void PrintTo(const BrokenCache& c, std::ostream* os) { *os << c.name; }

// Changes the byte at offset by delta.
std::function<Bytes(Bytes)> Change(size_t offset, int delta, bool fixCrc) {
  return [=](Bytes cache) {
    cache[offset] = uint8_t(cache[offset] + delta);
    return fixCrc ? WithEntriesCrc(cache) : cache;
  };
}

// The cache of the other tables holds three entries of one text each: "cache 1" to "cache 3".
constexpr size_t kFirstEntry = kStringTableCacheHeaderSize;
constexpr size_t kEntrySize = 7 + 5 + 7;
constexpr size_t kLastEntry = kFirstEntry + 2 * kEntrySize;

const std::vector<BrokenCache> kBrokenCaches = {
    {"Empty", [](Bytes) { return Bytes(); }},
    {"HeaderOnlyInPart", [](Bytes c) { return Bytes(c.begin(), c.begin() + 27); }},
    {"OtherMagic", Change(0, 1, false)},
    {"OtherVersion", Change(4, 1, false)},
    {"OtherFileSize", Change(8, 1, false)},
    {"FileSizeBeyond4GiB", Change(12, 1, false)},
    {"OtherFileCrc", Change(16, 1, false)},
    {"AnEntryByteChanged", Change(kLastEntry + 12, 1, false)},
    {"MoreEntriesCounted", Change(24, 1, false)},
    {"FewerEntriesCounted", Change(24, -1, false)},
    {"TableTypeOutOfRange", Change(kLastEntry, 19 - 9, true)},
    {"TextCountPastTheEnd", Change(kLastEntry + 5, 1, true)},
    {"TextLengthPastTheEnd", Change(kLastEntry + 8, 1, true)},
    {"TextLengthOf4GiB", Change(kLastEntry + 11, 0xff, true)},
    {"ZeroByteInAText", Change(kLastEntry + 12, -'c', true)},
    {"TrailingByte",
     [](Bytes c) {
       c.push_back(0);
       return WithEntriesCrc(c);
     }},
    {"LastByteMissing",
     [](Bytes c) {
       c.pop_back();
       return WithEntriesCrc(c);
     }},
};

class BrokenStringTableCache : public testing::TestWithParam<BrokenCache> {};

// A cache that is not whole or not of these bytes is passed over, leaves nothing of its own
// behind even where its first entries read well, and is made anew from the XML.
TEST_P(BrokenStringTableCache, TheFileIsReadAndItsCacheMadeAnew) {
  FileAndOtherCache file;
  ASSERT_EQ(file.cache.size(), kLastEntry + kEntrySize);
  WriteFile(StringTableCachePath(file.path), GetParam().breakIt(file.cache));

  CStringDeposit tables;
  ASSERT_EQ(tables.LoadFromfile(file.path), 1);
  CStringDeposit oracle;
  LoadWithTinyXml(oracle, {file.path});
  EXPECT_EQ(TablesDifference(tables, oracle), "");
  EXPECT_TRUE(HasItsCache(file.path));
}

INSTANTIATE_TEST_SUITE_P(StringTableCache, BrokenStringTableCache, testing::ValuesIn(kBrokenCaches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringTableCache, EveryCutOfACacheIsPassedOver) {
  test_support::TempDir folder;
  folder.write("ui.xml", UiEntries(40, "xml "));
  const std::string path = folder.path() + "/ui.xml";
  CStringDeposit first;
  ASSERT_EQ(first.LoadFromfile(path), 1);
  const Bytes whole = ReadFile(StringTableCachePath(path));
  CStringDeposit oracle;
  LoadWithTinyXml(oracle, {path});
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteFile(StringTableCachePath(path), Bytes(whole.begin(), whole.begin() + length));
    CStringDeposit tables;
    ASSERT_EQ(tables.LoadFromfile(path), 1) << length;
    ASSERT_EQ(TablesDifference(tables, oracle), "") << length;
    ASSERT_EQ(ReadFile(StringTableCachePath(path)), whole) << length;
  }
}

// A new download of the same size is read, not its old cache.
TEST(StringTableCache, AChangedFileIsReadAgain) {
  test_support::TempDir folder;
  folder.write("ui.xml", UiEntries(20, "old "));
  const std::string path = folder.path() + "/ui.xml";
  CStringDeposit first;
  ASSERT_EQ(first.LoadFromfile(path), 1);
  folder.write("ui.xml", UiEntries(20, "new "));
  CStringDeposit tables;
  ASSERT_EQ(tables.LoadFromfile(path), 1);
  ASSERT_NE(tables.getElement(eXmlString_UI, 7), nullptr);
  EXPECT_STREQ(tables.getElement(eXmlString_UI, 7)->GetText(eStringElement_Name), "new 7");
  EXPECT_TRUE(HasItsCache(path));
}

// Read from its cache where other files loaded before, a file keeps their first entries, as
// its XML would.
TEST(StringTableCache, EntriesAlreadyLoadedWinOverTheCachedOnes) {
  test_support::TempDir folder;
  folder.write("a.xml", UiEntries(10, "a "));
  folder.write("b.xml", UiEntries(20, "b "));
  const std::vector<std::string> paths = {folder.path() + "/a.xml", folder.path() + "/b.xml"};
  CStringDeposit makesTheCaches;
  for (const std::string& path : paths) ASSERT_EQ(makesTheCaches.LoadFromfile(path), 1);
  ASSERT_TRUE(HasItsCache(paths[1]));

  CStringDeposit tables;
  for (const std::string& path : paths) ASSERT_EQ(tables.LoadFromfile(path), 1);
  CStringDeposit oracle;
  LoadWithTinyXml(oracle, paths);
  EXPECT_EQ(TablesDifference(tables, oracle), "");
  EXPECT_STREQ(tables.getElement(eXmlString_UI, 4)->GetText(eStringElement_Name), "a 4");
}

// Neither a file that does not load nor one that is missing leaves a cache.
TEST(StringTableCache, OnlyLoadedFilesGetOne) {
  test_support::TempDir folder;
  folder.write("broken.xml", "<XML_ROOT><HEADER TYPE=\"9\"/><DATA>");
  folder.write("unread.xml", "<XML_ROOT><HEADER TYPE=\"6\"/><DATA/></XML_ROOT>");
  for (const char* name : {"/broken.xml", "/unread.xml", "/missing.xml"}) {
    CStringDeposit tables;
    EXPECT_EQ(tables.LoadFromfile(folder.path() + name), 0) << name;
    EXPECT_FALSE(std::filesystem::exists(StringTableCachePath(folder.path() + name))) << name;
  }
}

}  // namespace
