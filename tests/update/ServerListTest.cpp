/*
 * Tests ReadServerList on XML held in strings, without a server or an updater. Read parses the
 * text and passes the document on with 10207 as the client's version. The tests then look at which
 * documents are refused and at the account servers taken from the accepted one.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "update/ServerListDocument.h"

namespace {

// False stands for unparsable text as well as for a refused document, so the refusal cases must be
// well-formed.
bool Read(const char* xml, ServerList& list) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml) != tinyxml2::XML_SUCCESS) return false;
  return ReadServerList(document, 10207, list);
}

TEST(ServerListDocument, RefusesWhatLacksRootVersionOrUpdateServer) {
  for (const char* xml :
       {"<other><version>10207</version><updateserver>u</updateserver></other>",
        "<xml_root><updateserver>u</updateserver></xml_root>",
        "<xml_root><version>10207</version></xml_root>",
        "<xml_root><version> 10208\n</version><updateserver>u</updateserver></xml_root>",
        "<xml_root><version>0</version><updateserver>u</updateserver></xml_root>"}) {
    ServerList list;
    EXPECT_FALSE(Read(xml, list)) << xml;
  }
}

TEST(ServerListDocument, AccountServersKeepThePreviousValueOfAMissingAttribute) {
  ServerList list;
  ASSERT_TRUE(Read(R"(<xml_root><version>10207</version><updateserver>http://u/</updateserver>
      <accountserver index="3" name="A" ip="1.2.3.4" status="4" group="2"/>
      <accountserver index="260" name="B" status="x"/>
      <accountserver/></xml_root>)",
                   list));
  EXPECT_EQ(list.updateServer, "http://u/");
  ASSERT_EQ(list.accountServers.size(), 3u);
  const _sAccountServerInfo& b = list.accountServers[1];
  EXPECT_EQ(b.name, "B");
  // "B" has no ip or group and takes them from "A"; its status "x" is no number, so 4 stays.
  EXPECT_EQ(b.address, "1.2.3.4");
  EXPECT_EQ(b.index, 4);  // 260 as an 8-bit value
  EXPECT_EQ(b.status, 4);
  EXPECT_EQ(b.group, 2);
  EXPECT_EQ(list.accountServers[2].name, "B");
}

}  // namespace
