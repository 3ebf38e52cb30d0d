/*
 * Writes the files the terms panel reads: its layout with a frame sheet, and page files with the
 * texts. The two functions are independent and can be called in either order.
 */
#include "devserver/UseTermsFiles.h"

#include "devserver/TagTableLayout.h"
#include "devserver/StringFileWriter.h"

namespace test_support {

void writeUseTermsLayout(const TempDir& writable) {
  const engine::Size view{600, 300};
  const engine::Size button{60, 40};
  // The stem shared by the three frames of the sheet and the two agree rows below; a change must
  // reach both.
  const std::string agree = "useterms_useterms_agree";
  writeFrameSheet(writable, "useterms/useterms.plist",
                  {{agree + "_n.png", button}, {agree + "_s.png", button}, {agree + "_d.png", button}});
  // The second terms block repeats the first with tags 100 higher and controls 3 higher: 1111,
  // 1112 and 1151 carry controls 1, 3 and 2, while 1211, 1212 and 1251 carry 4, 6 and 5. Control 7
  // is the button under 1300.
  writeTagTableLayout(writable, "useterms/paneluserterms.xml",
                      {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                       {"1000 > 1100", eTagKind::ScrollView, 0, view, ""},
                       {"1000 > 1110 > 1111", eTagKind::Button, 1, button, ""},
                       {"1000 > 1110 > 1112", eTagKind::Button, 3, button, ""},
                       {"1000 > 1150 > 1151", eTagKind::Button, 2, button, agree},
                       {"1000 > 1200", eTagKind::ScrollView, 0, view, ""},
                       {"1000 > 1210 > 1211", eTagKind::Button, 4, button, ""},
                       {"1000 > 1210 > 1212", eTagKind::Button, 6, button, ""},
                       {"1000 > 1250 > 1251", eTagKind::Button, 5, button, agree},
                       {"1000 > 1300 > 1301", eTagKind::Button, 7, button, ""}},
                      {{"useterms/useterms.plist"}});
}

void writeTermsPages(const TempDir& writable, const std::string& file, const std::vector<std::string>& pages) {
  XmlElement root = element("xml_root");
  // An empty text still gives its own page element, so page positions match the vector; no texts
  // leave a bare root.
  for (const std::string& page : pages) root.child(element("page", page));
  writable.write(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root.xml() + "\n");
}

}  // namespace test_support
