#include "panels/kit/PanelTexts.h"

#include <limits>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"

namespace {

const CDataFileLoader& Texts() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Ids outside the tables' 16-bit range name no text.
bool InRange(int id) { return id >= 0 && id <= std::numeric_limits<unsigned short>::max(); }

std::string OrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

std::string UiText(int id) {
  return InRange(id) ? OrEmpty(Texts().GetUIString(static_cast<unsigned short>(id))) : std::string();
}

std::string SystemText(int id) {
  return InRange(id) ? OrEmpty(Texts().GetSystemString(static_cast<unsigned short>(id)))
                     : std::string();
}

std::string FormatUiText(int id, std::initializer_list<TextArg> args) {
  return FormatText(UiText(id).c_str(), args);
}

std::string FormatSystemText(int id, std::initializer_list<TextArg> args) {
  return FormatText(SystemText(id).c_str(), args);
}
