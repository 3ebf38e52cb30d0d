/*
 * Loads a terms file and turns its page elements into strings, one per page. A file that cannot be
 * read or parsed is logged and yields an empty list.
 */
#include "panels/options/TermsPages.h"

#include <tinyxml2.h>

#include "engine/EngineLog.h"
#include "platform/Macro.h"

std::vector<std::string> ReadTermsPages(const std::string& file) {
  std::vector<std::string> pages;
  long length = 0;
  const auto bytes = CMacro::ReadFile(file, length);
  tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
  if (!bytes || document.Parse(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(length)) !=
                    tinyxml2::XML_SUCCESS) {
    engine::engineLog("Err Invalid Filepath - %s", file.c_str());
    return pages;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  for (const tinyxml2::XMLElement* page = root ? root->FirstChildElement("page") : nullptr; page;
       page = page->NextSiblingElement("page")) {
    // GetText gives null for an element that doesn't begin with text, so such pages are skipped
    // along with empty ones.
    if (const char* text = page->GetText(); text && *text) pages.emplace_back(text);
  }
  return pages;
}
