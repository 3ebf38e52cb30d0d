#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devserver/TempDir.h"

// The documents of the update server, written from their own text so that tests compare the
// client's reading with an independent writer. A served folder is laid out as the client asks:
//
//   root/storage/dsif/<version>.xml        the server-list document of a client version:
//     <xml_root><version>10207</version><updateserver>URL/</updateserver>
//       <accountserver index="1" name="..." ip="..." status="4" group="0"/> ...</xml_root>
//   <content>/tarvesh.clf                   the client file list, <content> =
//   update/<lang>/<quality>:
//     <?xml version="1.0" encoding="UTF-8"?><xml_root>
//       <header version="10207" filecount="n" foldercount="m"/>
//       <folderlist><folder path="campaign/" name="campaign.clf"/>...</folderlist>
//       <filelist><file crc="decimal CRC-32" filepath="campaign/a.dat"/>...</filelist></xml_root>
//   <content>/root/<filepath>              each file's bytes
namespace test_support {

struct UpdateAccountServer {
  int index = 1;
  std::string name;
  std::string ip;
  int status = 4;
  int group = 0;
};

struct UpdateFileEntry {
  std::string filepath;  // written as it is, also when hostile
  uint32_t crc = 0;
};

// The CRC-32 of zlib.
uint32_t zlibCrc32(const std::string& bytes);

std::string serverListDocument(const std::string& versionText, const std::string& updateServer,
                               const std::vector<UpdateAccountServer>& servers = {});
// folders: (path, record name).
std::string fileListDocument(int headerVersion,
                             const std::vector<std::pair<std::string, std::string>>& folders,
                             const std::vector<UpdateFileEntry>& files);

// One content folder of a served update: every file's bytes under <content>/root/ and a
// tarvesh.clf listing them with their CRC-32, in the given order.
struct UpdateContent {
  std::string content = "update/kor/high";
  int headerVersion = 10207;
  std::vector<std::pair<std::string, std::string>> folders;
  std::vector<std::pair<std::string, std::string>> files;  // (filepath, bytes)
};

// The folders of the files (path, bytes), each with a record of its own, in path order: every
// top folder, and every unit's folder below "unit/", which the client fetches one at a time
// ("unit/unit_00008/" recorded in "unit_unit_00008.clf").
std::vector<std::pair<std::string, std::string>> recordFolders(
    const std::vector<std::pair<std::string, std::string>>& files);

// Writes the server list of clientVersion naming updateServer and the account servers, and the
// content.
void writeUpdateServerFolder(const TempDir& dir, int clientVersion, const std::string& updateServer,
                             const UpdateContent& content,
                             const std::vector<UpdateAccountServer>& servers = {});

}  // namespace test_support
