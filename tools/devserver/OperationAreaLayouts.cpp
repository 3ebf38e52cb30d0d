#include "devserver/OperationAreaLayouts.h"

#include <string>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeOperationInfoLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  for (int label = 1001; label <= 1004; ++label) {
    rows.push_back({"1000 > " + std::to_string(label), eTagKind::Label, 0, {300, 40}, ""});
  }
  for (int button = 1; button <= 3; ++button) {
    rows.push_back({"1000 > 1100 > " + std::to_string(button), eTagKind::Button, button, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/paneloperationinfo.xml", rows, {});
}

}  // namespace test_support
