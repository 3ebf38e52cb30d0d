#pragma once

#include <string>
#include <vector>

#include "devserver/TempDir.h"

namespace test_support {

// The terms panel's layout "useterms/paneluserterms.xml" below the writable folder: both scroll
// views 600 × 300, the paging and agree buttons, the confirm menu; its sheet "useterms/useterms.plist"
// holds the agree frames.
void writeUseTermsLayout(const TempDir& writable);
// A page file ("useterms/useterms.xml", "useterms/personalinfopolicy.xml"): one `page` element
// of `xml_root` per text, in order.
void writeTermsPages(const TempDir& writable, const std::string& file, const std::vector<std::string>& pages);

}  // namespace test_support
