/*
 * Loads, holds and saves the player's settings and account records as XML. Load reads the bytes
 * and passes them to ReadSettings, which fills the settings through one table of element names and
 * members; SerializeSettings walks the same table for Save. Load also decides whether saving is
 * allowed, and the destructor's Save obeys that flag. The setters change memory only, so a change
 * reaches the file at the next Save.
 */
#include "state/SettingInfoMgr.h"

#include <tinyxml2.h>

#include <cstdio>
#include <variant>

#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "system/FileStore.h"
#include "state/StateHooks.h"
#include "state/XmlValue.h"

namespace {

constexpr const char* kLogTag = "GameState";

using Settings = CSettingInfoMgr::SystemSettings;
using Member = std::variant<bool Settings::*, uint8_t Settings::*, uint16_t Settings::*,
                            float Settings::*>;

// Ties an element name to a member of the settings. The pointer type held by the variant selects
// the text conversion, so one row in the table below covers both reading and writing a setting.
struct SettingElement {
  const char* name;
  Member member;
};

// The setting elements in the order the file lists them.
const SettingElement kSettingElements[] = {
    {"currentaccountserverindex", &Settings::currentAccountServerIndex},
    {"bgmsound", &Settings::bgmSound},
    {"effectsound", &Settings::effectSound},
    {"pushnotice", &Settings::pushNotice},
    {"unitupgradenotify", &Settings::unitUpgradeNotify},
    {"vibration", &Settings::vibration},
    {"lastbattle", &Settings::lastBattle},
    {"lastmission", &Settings::lastMission},
    {"lastbattleoffset", &Settings::lastBattleOffset},
    {"playspeed", &Settings::playSpeed},
    {"storypresentation", &Settings::storyPresentation},
    {"unitupgradenotifyhelp", &Settings::unitUpgradeNotifyHelp},
    {"useterms", &Settings::useTerms},
    {"lastpopupindex", &Settings::lastPopupIndex},
    {"lastpopupday", &Settings::lastPopupDay},
    {"prologue", &Settings::prologue},
    {"authtutorial", &Settings::authTutorial},
    {"languageindex", &Settings::languageIndex},
    {"graphicqualityindex", &Settings::graphicQualityIndex},
    {"playworldviewscenario", &Settings::playWorldViewScenario},
};

void ReadSetting(const char* text, Settings& settings, const Member& member) {
  std::visit(
      [&](auto pointer) {
        // A reference into settings, so the readers below update the member in place.
        auto& value = settings.*pointer;
        using Value = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          xml_value::ReadBool(text, value);
        } else if constexpr (std::is_same_v<Value, float>) {
          xml_value::ReadFloat(text, value);
        } else {
          xml_value::ReadInteger(text, value);
        }
      },
      member);
}

std::string WriteSetting(const Settings& settings, const Member& member) {
  return std::visit(
      [&](auto pointer) -> std::string {
        // A const copy rather than a reference, which is why const is what gets stripped from its
        // type below.
        const auto value = settings.*pointer;
        using Value = std::remove_const_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          return xml_value::WriteBool(value);
        } else if constexpr (std::is_same_v<Value, float>) {
          return xml_value::WriteFloat(value);
        } else {
          return xml_value::WriteInt(value);
        }
      },
      member);
}

// An id that the file can hold and give back unchanged: not blank, no control characters
// (XML readers drop blank texts and turn a carriage return into a line feed).
bool IsStorableAccountId(const char* id) {
  // Stays true for an empty id as well, so that is refused along with one made of spaces.
  bool blank = true;
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars they would count as
  // below 0x20.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(id); *c != 0; ++c) {
    if (*c < 0x20 || *c == 0x7F) return false;
    blank = blank && *c == ' ';
  }
  return !blank;
}

// A uint8 attribute, 0 when it is missing, does not scan or does not fit.
uint8_t ByteAttribute(const tinyxml2::XMLElement& element, const char* name) {
  uint8_t value = 0;
  xml_value::ReadInteger(element.Attribute(name), value);
  return value;
}

CSettingInfoMgr::_sAccountInfo ReadAccount(const tinyxml2::XMLElement& node) {
  CSettingInfoMgr::_sAccountInfo account;
  account.serverIndex = ByteAttribute(node, "serverindex");
  account.lastAccountType = ByteAttribute(node, "lastaccounttype");
  for (const tinyxml2::XMLElement* id = node.FirstChildElement("accountid"); id != nullptr;
       id = id->NextSiblingElement()) {
    uint8_t type = 0;
    const char* text = id->GetText();
    // One unusable entry is skipped alone; the account keeps its other ids.
    if (!xml_value::ReadInteger(id->Attribute("type"), type) || text == nullptr ||
        !IsStorableAccountId(text)) {
      continue;
    }
    // emplace does not overwrite: if type 2 is listed twice, the first id stays.
    account.accountIds.emplace(type, text);
  }
  return account;
}

}  // namespace

CSettingInfoMgr::CSettingInfoMgr() { Init(); }

CSettingInfoMgr::~CSettingInfoMgr() { Save(); }

void CSettingInfoMgr::Init() {
  settings = SystemSettings{};
  transient = TransientSettings{};
  accounts_.clear();
}

std::string CSettingInfoMgr::FilePath() const {
  return engine::FileUtils::instance().getWritablePath() + kFileName;
}

bool CSettingInfoMgr::Load() {
  Init();
  // Saving is allowed from here on unless a branch below withdraws it: for a file that exists but
  // cannot be read, or a bad one that cannot be moved aside.
  saveEnabled_ = true;
  const std::string path = FilePath();
  std::string bytes;
  const file_store::eRead read = file_store::ReadWholeFile(path, bytes);
  if (read != file_store::eRead::Ok) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "Err Invalid Filepath - %s",
                         path.c_str());
    loadResult_ = read == file_store::eRead::Missing ? eLoad::NoFile : eLoad::IoError;
    // The file is there but unreadable: saving over it would lose the accounts.
    saveEnabled_ = read == file_store::eRead::Missing;
    return true;
  }
  // The result is taken from loadResult_, which ReadSettings sets on each of its return paths.
  ReadSettings(bytes);
  if (loadResult_ == eLoad::BadFile) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "Err Invalid Filepath - %s",
                         path.c_str());
  }
  if (loadResult_ == eLoad::BadFile || loadResult_ == eLoad::NoSettings) KeepBadFile();
  // The flag already has this value; the call is for its side effect, stopping effect sounds when
  // the loaded setting is off.
  if (loadResult_ == eLoad::Loaded) SetEffectSound(settings.effectSound);
  return loadResult_ != eLoad::NoSettings;
}

CSettingInfoMgr::eLoad CSettingInfoMgr::ReadSettings(const std::string& bytes) {
  // Resetting first means a failed parse leaves plain defaults, not values or accounts of an
  // earlier load.
  Init();
  tinyxml2::XMLDocument document;
  if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
    return loadResult_ = eLoad::BadFile;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  const tinyxml2::XMLElement* system = root ? root->FirstChildElement("systemsetting") : nullptr;
  if (system == nullptr) return loadResult_ = eLoad::NoSettings;
  // The account list is optional: without it the settings are still read and the result is Loaded.
  if (const tinyxml2::XMLElement* info = system->FirstChildElement("accountinfo")) {
    for (const tinyxml2::XMLElement* node = info->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement()) {
      accounts_.push_back(ReadAccount(*node));
    }
  }
  for (const SettingElement& element : kSettingElements) {
    ReadSetting(xml_value::ChildText(system, element.name), settings, element.member);
  }
  return loadResult_ = eLoad::Loaded;
}

void CSettingInfoMgr::KeepBadFile() {
  const std::string path = FilePath();
  const std::string kept = engine::FileUtils::instance().getWritablePath() + kBadFileName;
  // A successful rename takes the bad file out of the way, so saving can stay enabled and the next
  // Save creates a fresh setting.xml.
  if (std::rename(path.c_str(), kept.c_str()) != 0) {
    // Without a kept copy the file must not be overwritten.
    saveEnabled_ = false;
  }
}

// Elements must be closed in the reverse order of opening, because CloseElement ends the innermost
// open one. Accounts come first, then the settings in table order.
std::string CSettingInfoMgr::SerializeSettings() const {
  // Streamed straight to the printer: the same text as printing a document, without one.
  tinyxml2::XMLPrinter printer;
  printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
  printer.OpenElement("xml_root");
  printer.OpenElement("systemsetting");
  printer.OpenElement("accountinfo");
  for (const _sAccountInfo& account : accounts_) {
    printer.OpenElement("node");
    // The uint8_t promotes to int in this call, so it is written as a number and not as a
    // character.
    printer.PushAttribute("serverindex", account.serverIndex);
    printer.PushAttribute("lastaccounttype", account.lastAccountType);
    for (const auto& [type, id] : account.accountIds) {
      printer.OpenElement("accountid");
      printer.PushAttribute("type", type);
      // PushText escapes markup characters, so an id holding "&" or "<" still gives well-formed
      // XML.
      printer.PushText(id.c_str());
      printer.CloseElement();
    }
    printer.CloseElement();
  }
  printer.CloseElement();
  for (const SettingElement& element : kSettingElements) {
    printer.OpenElement(element.name);
    printer.PushText(WriteSetting(settings, element.member).c_str());
    printer.CloseElement();
  }
  printer.CloseElement();
  printer.CloseElement();
  // CStrSize counts the terminating null, which must not end up in the file.
  return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

int CSettingInfoMgr::Save() {
  // False until Load has run, so destroying an object that never loaded cannot replace the
  // player's file with defaults.
  if (!saveEnabled_) return 0;
  const std::string path = FilePath();
  const std::string bytes = SerializeSettings();
  // Most saves of a start write what the file holds already (the same server, the same
  // account): such a file needs no synced rewrite.
  if (!file_store::HoldsExactly(path, bytes) && !file_store::WriteFileAtomically(path, bytes)) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "Err can not save file - %s",
                         path.c_str());
    return 0;
  }
  engine::platformLogf(engine::LogPriority::Info, kLogTag,
                       "Save the setting was successful - %s", path.c_str());
  // Also reached when the file held the same bytes already and nothing was written.
  return 1;
}

void CSettingInfoMgr::ChangeAccountServerInit() {
  const SystemSettings defaults;
  // Copied before the reset, since the values to keep are restored from it. A setting not listed
  // below falls back to its default on a server switch.
  const SystemSettings kept = settings;
  settings = defaults;
  settings.currentAccountServerIndex = kept.currentAccountServerIndex;
  settings.languageIndex = kept.languageIndex;
  settings.graphicQualityIndex = kept.graphicQualityIndex;
  settings.useTerms = kept.useTerms;
  settings.prologue = kept.prologue;
  settings.playWorldViewScenario = kept.playWorldViewScenario;
  settings.authTutorial = kept.authTutorial;
  transient = TransientSettings{};
}

// Gives the first record of that server. The pointer goes into accounts_, so it is invalid after
// Init, or after SetAccountID appends a record.
CSettingInfoMgr::_sAccountInfo* CSettingInfoMgr::GetAccountInfo(uint8_t serverIndex) {
  for (_sAccountInfo& account : accounts_) {
    if (account.serverIndex == serverIndex) return &account;
  }
  return nullptr;
}

const CSettingInfoMgr::_sAccountInfo* CSettingInfoMgr::GetAccountInfo(uint8_t serverIndex) const {
  // The cast is sound because the other overload only searches and modifies nothing.
  return const_cast<CSettingInfoMgr*>(this)->GetAccountInfo(serverIndex);
}

std::string CSettingInfoMgr::GetAccountID(uint8_t serverIndex, uint8_t accountType) const {
  const _sAccountInfo* account = GetAccountInfo(serverIndex);
  if (account == nullptr) return {};
  const auto id = account->accountIds.find(accountType);
  return id == account->accountIds.end() ? std::string() : id->second;
}

void CSettingInfoMgr::SetAccountID(uint8_t serverIndex, uint8_t accountType,
                                   const std::string& id) {
  // The same id test as in ReadAccount, so an id accepted here is not dropped at the next load.
  // Type 0 is refused because it stands for no account type.
  if (accountType == 0 || !IsStorableAccountId(id.c_str())) return;
  _sAccountInfo* account = GetAccountInfo(serverIndex);
  if (account == nullptr) {
    // Appending may move the existing records, so pointers from earlier GetAccountInfo calls must
    // not be used afterwards.
    account = &accounts_.emplace_back();
    account->serverIndex = serverIndex;
  }
  account->lastAccountType = accountType;
  // Unlike the load, this replaces an id already stored for the type.
  account->accountIds[accountType] = id;
}

void CSettingInfoMgr::SetAccountID(uint8_t accountType, const std::string& id) {
  // Files the id under the server that is current at the time of the call.
  SetAccountID(settings.currentAccountServerIndex, accountType, id);
}

uint8_t CSettingInfoMgr::GetLastAccountType() const {
  const _sAccountInfo* account = GetAccountInfo(settings.currentAccountServerIndex);
  return account ? account->lastAccountType : 0;
}

void CSettingInfoMgr::SetLastAccountType(uint8_t accountType) {
  _sAccountInfo* account = GetAccountInfo(settings.currentAccountServerIndex);
  if (account != nullptr) account->lastAccountType = accountType;
}

void CSettingInfoMgr::SetBGM(bool on) {
  settings.bgmSound = on;
  // Tested first because calling an empty std::function throws; the flag is stored either way.
  if (stateHooks().setMusic) stateHooks().setMusic(on);
}

void CSettingInfoMgr::SetEffectSound(bool on) {
  settings.effectSound = on;
  // Turning effects on calls no hook; just the flag changes.
  if (!on && stateHooks().stopAllEffectSounds) stateHooks().stopAllEffectSounds();
}
