/*
 * Builds the XML documents of an update server as text and writes them, with the files they list,
 * below a temporary folder. writeUpdateServerFolder ties the parts together: it turns each file
 * into a CRC entry, writes its bytes, and last writes the list that names them. The document
 * functions touch no disk, and recordFolders yields the folder pairs a caller can put into
 * UpdateContent beforehand.
 */
#include "devserver/UpdateServerFiles.h"

#include <zlib.h>

#include <algorithm>
#include <set>

#include "devserver/StringFileWriter.h"

namespace test_support {
namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace

uint32_t zlibCrc32(const std::string& bytes) {
  // The _z variant takes a size_t length, so long content is not cut to 32 bits. The running value
  // starts at 0: "123456789" gives 3421780262, the decimal form the file list prints.
  return static_cast<uint32_t>(
      crc32_z(0L, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string serverListDocument(const std::string& versionText, const std::string& updateServer,
                               const std::vector<UpdateAccountServer>& servers) {
  XmlElement root = element("xml_root");
  root.child(element("version", versionText)).child(element("updateserver", updateServer));
  for (const UpdateAccountServer& s : servers) {
    root.child(element("accountserver")
                   .attribute("index", std::to_string(s.index))
                   .attribute("name", s.name)
                   .attribute("ip", s.ip)
                   .attribute("status", std::to_string(s.status))
                   .attribute("group", std::to_string(s.group)));
  }
  return kDeclaration + root.xml() + "\n";
}

std::string fileListDocument(int headerVersion,
                             const std::vector<std::pair<std::string, std::string>>& folders,
                             const std::vector<UpdateFileEntry>& files) {
  XmlElement root = element("xml_root");
  root.child(element("header")
                 .attribute("version", std::to_string(headerVersion))
                 .attribute("filecount", std::to_string(files.size()))
                 .attribute("foldercount", std::to_string(folders.size())));
  XmlElement folderList = element("folderlist");
  for (const auto& [path, name] : folders)
    folderList.child(element("folder").attribute("path", path).attribute("name", name));
  XmlElement fileList = element("filelist");
  for (const UpdateFileEntry& f : files) {
    fileList.child(
        element("file").attribute("crc", std::to_string(f.crc)).attribute("filepath", f.filepath));
  }
  // Both lists must be filled by now, since they are moved from here and must not be read or
  // extended afterwards.
  root.child(std::move(folderList)).child(std::move(fileList));
  return kDeclaration + root.xml() + "\n";
}

std::vector<std::pair<std::string, std::string>> recordFolders(
    const std::vector<std::pair<std::string, std::string>>& files) {
  // The set drops duplicates and gives the path order. "campaign/a.dat" yields "campaign";
  // "unit/unit_00008/x" has its slash at 4 moved on to 15 and yields "unit/unit_00008". A file
  // without a slash, or directly below "unit/", adds no folder.
  std::set<std::string> folders;
  for (const auto& file : files) {
    size_t slash = file.first.find('/');
    if (slash != std::string::npos && file.first.compare(0, slash, "unit") == 0) {
      slash = file.first.find('/', slash + 1);
    }
    if (slash != std::string::npos) folders.insert(file.first.substr(0, slash));
  }
  std::vector<std::pair<std::string, std::string>> records;
  for (const std::string& folder : folders) {
    std::string record = folder;
    std::replace(record.begin(), record.end(), '/', '_');
    records.emplace_back(folder + "/", record + ".clf");
  }
  return records;
}

void writeUpdateServerFolder(const TempDir& dir, int clientVersion, const std::string& updateServer,
                             const UpdateContent& content,
                             const std::vector<UpdateAccountServer>& servers) {
  dir.write("root/storage/dsif/" + std::to_string(clientVersion) + ".xml",
            serverListDocument(std::to_string(clientVersion), updateServer, servers));
  std::vector<UpdateFileEntry> entries;
  for (const auto& [path, bytes] : content.files) {
    // The CRC is taken from the same bytes that are written, so list and content agree. The
    // folders are passed on as given and are not derived from these paths.
    entries.push_back({path, zlibCrc32(bytes)});
    dir.write(content.content + "/root/" + path, bytes);
  }
  dir.write(content.content + "/tarvesh.clf",
            fileListDocument(content.headerVersion, content.folders, entries));
}

}  // namespace test_support
