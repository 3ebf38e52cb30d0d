#include "devserver/UpdateServerFiles.h"

#include <zlib.h>

namespace test_support {
namespace {

// The five XML entities; the rest is written as it is.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

uint32_t zlibCrc32(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32_z(0L, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string serverListDocument(const std::string& versionText, const std::string& updateServer,
                               const std::vector<UpdateAccountServer>& servers) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml_root>\n  <version>" +
                    Escape(versionText) + "</version>\n  <updateserver>" + Escape(updateServer) +
                    "</updateserver>\n";
  for (const UpdateAccountServer& s : servers) {
    xml += "  <accountserver index=\"" + std::to_string(s.index) + "\" name=\"" + Escape(s.name) +
           "\" ip=\"" + Escape(s.ip) + "\" status=\"" + std::to_string(s.status) + "\" group=\"" +
           std::to_string(s.group) + "\"/>\n";
  }
  return xml + "</xml_root>\n";
}

std::string fileListDocument(int headerVersion,
                             const std::vector<std::pair<std::string, std::string>>& folders,
                             const std::vector<UpdateFileEntry>& files) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml_root>\n  <header version=\"" +
                    std::to_string(headerVersion) + "\" filecount=\"" +
                    std::to_string(files.size()) + "\" foldercount=\"" +
                    std::to_string(folders.size()) + "\"/>\n  <folderlist>\n";
  for (const auto& [path, name] : folders)
    xml += "    <folder path=\"" + Escape(path) + "\" name=\"" + Escape(name) + "\"/>\n";
  xml += "  </folderlist>\n  <filelist>\n";
  for (const UpdateFileEntry& f : files) {
    xml += "    <file crc=\"" + std::to_string(f.crc) + "\" filepath=\"" + Escape(f.filepath) +
           "\"/>\n";
  }
  return xml + "  </filelist>\n</xml_root>\n";
}

void writeUpdateServerFolder(const TempDir& dir, int clientVersion, const std::string& updateServer,
                             const UpdateContent& content) {
  dir.write("root/storage/dsif/" + std::to_string(clientVersion) + ".xml",
            serverListDocument(std::to_string(clientVersion), updateServer));
  std::vector<UpdateFileEntry> entries;
  for (const auto& [path, bytes] : content.files) {
    entries.push_back({path, zlibCrc32(bytes)});
    dir.write(content.content + "/root/" + path, bytes);
  }
  dir.write(content.content + "/tarvesh.clf",
            fileListDocument(content.headerVersion, content.folders, entries));
}

}  // namespace test_support
