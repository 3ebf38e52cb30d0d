#pragma once

#include <string>
#include <vector>

#include "state/AccountServerInfo.h"

namespace tinyxml2 {
class XMLDocument;
}

// The server-list document of a client version, fetched as "<version>.xml" from the download
// host's "root/storage/dsif/" folder and kept as "dsif/<version>.xml" in the writable folder:
//
//   <xml_root>
//     <version>10207</version>                       decimal (blanks aside); text that is no number
//     passes <updateserver>http://host/path/</updateserver>  base of every later request
//     <accountserver index="1" name="..." ip="..." status="4" group="0"/>   any number
//   </xml_root>
//
// An account server's attribute that is missing or unreadable keeps the previous element's
// value; the first starts from empty texts and zeros. index, status and group are stored as
// 8-bit values.
struct ServerList {
  std::string updateServer;
  std::vector<_sAccountServerInfo> accountServers;  // document order
};

// False when the root, the version or the update server is missing, or the version is a
// number other than clientVersion; else the document's content, appended to list.
bool ReadServerList(const tinyxml2::XMLDocument& document, int clientVersion, ServerList& list);
