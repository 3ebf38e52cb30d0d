/*
 * Reads the server-list document into a ServerList. The checks that can refuse it come before the
 * first write to list, so a false return leaves it untouched; after that the account servers are
 * appended in document order, with one working record carried from element to element.
 */
#include "update/ServerListDocument.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// Whether text reads as a whole decimal number, blanks around it aside; its value into number.
bool ParseNumber(const char* text, long long& number) {
  const char* end = text + std::strlen(text);
  while (text < end && std::isspace(static_cast<unsigned char>(*text))) ++text;
  while (end > text && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
  // from_chars takes no '+', and an overflow is an error, so such texts count as no number; stop
  // == end turns away "10207a".
  const auto [stop, error] = std::from_chars(text, end, number);
  return error == std::errc() && stop == end && stop != text;
}

}  // namespace

bool ReadServerList(const tinyxml2::XMLDocument& document, int clientVersion, ServerList& list) {
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  if (root == nullptr) return false;
  const tinyxml2::XMLElement* version = root->FirstChildElement("version");
  if (version == nullptr) return false;
  long long number = 0;
  const char* versionText = version->GetText() ? version->GetText() : "";
  if (ParseNumber(versionText, number) && number != clientVersion) return false;
  const tinyxml2::XMLElement* updateServer = root->FirstChildElement("updateserver");
  if (updateServer == nullptr) return false;
  list.updateServer = updateServer->GetText() ? updateServer->GetText() : "";

  // Declared outside the loop so that values carry over: QueryIntAttribute leaves its variable
  // alone on a missing or unreadable attribute. An element with index 1 and a next one without an
  // index both get 1.
  _sAccountServerInfo working;
  int index = 0, status = 0, group = 0;
  for (const tinyxml2::XMLElement* server = root->FirstChildElement("accountserver"); server;
       server = server->NextSiblingElement("accountserver")) {
    server->QueryIntAttribute("index", &index);
    server->QueryIntAttribute("status", &status);
    server->QueryIntAttribute("group", &group);
    if (const char* name = server->Attribute("name")) working.name = name;
    if (const char* ip = server->Attribute("ip")) working.address = ip;
    working.index = static_cast<uint8_t>(index);
    working.status = static_cast<uint8_t>(status);
    working.group = static_cast<uint8_t>(group);
    list.accountServers.push_back(working);
  }
  return true;
}
