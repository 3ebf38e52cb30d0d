/*
 * A scrolling list of country flags takes the player's pick and sends it to the server once it is
 * confirmed. ListOrder decides the sequence, InsertNationNode turns each id into a button, and a
 * press stores the id in chosen_ and opens the popup. The popup answers through CallbackMethod,
 * which sends chosen_ when the answer is 1, so chosen_ has to hold its value between press and
 * answer. The same popup class also shows the explanatory message, then without a handler.
 */
#include "panels/basecamp/PanelNationSelect.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"

namespace {

constexpr int kRoot = 1000, kHeading = 1001, kMenu = 1100;
constexpr int kHeadingText = 9000, kAboutText = 9001, kQuestionText = 9002;  // system texts
constexpr int kAboutTitle = 11300, kCountryNames = 3000;                    // UI texts (+ country)
constexpr int kConfirmPage = 1000, kMessagePage = 2000;

// Index = country id.
constexpr const char* kCountryCodes[] = {
    "",   "AU", "AT", "BE", "BG", "CA", "CN", "CY", "CZ", "DE", "DK", "ES", "EE", "FI", "FR", "GB", "GR",
    "HR", "HU", "IE", "IT", "JP", "KR", "LT", "LU", "LV", "MT", "NL", "NZ", "PL", "PT", "RO", "RU",
    "SK", "SI", "SE", "TW", "US", "UN", "ID", "BH", "DZ", "EG", "EH", "IQ", "IL", "JO", "KW", "LB",
    "LY", "MA", "MR", "NG", "OM", "PS", "QA", "SA", "SD", "TD", "TN", "YE", "KM", "DJ", "SO", "MY",
    "AR", "BR", "DO", "HK", "IN", "IR", "MX", "NO", "PH", "SG", "CH", "TH", "TR", "UA", "VE", "VN"};
// Entry 0 is a blank, because ids start at 1; hence one string more than there are countries. A
// new country needs kCountries, a code at its id and a place in kDisplayOrder changed together.
static_assert(std::size(kCountryCodes) == CPanelNationSelect::kCountries + 1);

constexpr uint16_t kDisplayOrder[] = {
    65, 1,  2,  3,  4,  40, 66, 5,  75, 6,  61, 7,  8,  9,  62, 10, 67, 41, 42, 43, 11, 12, 13, 14, 15, 16, 68,
    17, 18, 39, 69, 19, 70, 44, 45, 20, 46, 21, 22, 47, 48, 49, 23, 24, 25, 50, 71, 26, 51, 64, 52, 27, 72, 28,
    53, 73, 29, 30, 54, 55, 31, 32, 56, 57, 74, 63, 33, 34, 35, 58, 76, 59, 77, 36, 78, 37, 79, 80, 60, 38};
// This checks the length only. Each id from 1 to 80 has to appear exactly once: a repeated id
// would still compile, but it would push another country out of the list.
static_assert(std::size(kDisplayOrder) == CPanelNationSelect::kCountries);

std::string Flag(uint16_t country) {
  char frame[48];
  std::snprintf(frame, sizeof frame, "image_common_flag_nation_%02u.png", unsigned(country));
  return frame;
}

// The flag sprite at 50 %, 66.8 % of the node.
void AddFlag(engine::Node* node, uint16_t country) {
  // A null node is tested before the sprite is created, and a sprite that can't be created leaves
  // the node without a flag.
  if (engine::Sprite* flag = node ? engine::Sprite::createWithSpriteFrameName(Flag(country)) : nullptr) {
    flag->setPosition(node->getContentSize().width * 0.5f, node->getContentSize().height * 0.668f);
    node->addChild(flag, 0, 1);
  }
}

}  // namespace

// Example: "de" becomes "DE" and matches id 9, so the list starts 9, 65, 1, 2 and omits 9 at its
// later place; it still has 80 entries. A code that matches nothing leaves own at 0 and gives the
// plain display order.
std::vector<uint16_t> CPanelNationSelect::ListOrder(const std::string& countryCode) {
  std::string code = countryCode;
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char may hold.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  uint16_t own = 0;
  for (uint16_t id = 1; id < std::size(kCountryCodes) && !code.empty(); ++id) {
    if (code == kCountryCodes[id]) own = id;
  }
  std::vector<uint16_t> order;
  if (own != 0) order.push_back(own);
  for (uint16_t id : kDisplayOrder) {
    // No id in the table is 0, so with own at 0 nothing is left out.
    if (id != own) order.push_back(id);
  }
  return order;
}

CPanelNationSelect* CPanelNationSelect::create(CSceneBase* scene) {
  auto* panel = new CPanelNationSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelNationSelect::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  // The layout has to be loaded by now, since InitNation looks up its heading and menu.
  InitNation();
  return true;
}

void CPanelNationSelect::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelNationSelect::OnAboutNation));
  RegisterHandler(2, engine::menuSelector(&CPanelNationSelect::OnNationClicked));
}

void CPanelNationSelect::InitNation() {
  SetLabelAt(this, {kRoot, kHeading}, SystemText(kHeadingText));
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  // Both sheets are loaded before any button is made, because flags and button images are looked
  // up in the cache by frame name.
  frames.addSpriteFramesWithFile("ui/image/basecamp/ui/main/panel.plist");
  frames.addSpriteFramesWithFile("ui/image/common/flag/nation.plist");
  auto* menu = FindAs<CCScrollMenu>(this, {kRoot, kMenu});
  if (menu == nullptr) return;
  for (uint16_t id : ListOrder(singleton<CRuntimeBridge>::InstancePtr()->GetCountryCode())) InsertNationNode(menu, id);
  // Set after the last insertion, so the list opens at offset 0 whatever adding the buttons did to
  // it.
  menu->setScrollOffset(0);
}

// The country id serves as the button's id, which OnNationClicked reads back as its tag. Inside
// the button the flag is centred at 66.8 % of the height and the name at 25 %, so for a height of
// 100 they sit at 66.8 and 25.
void CPanelNationSelect::InsertNationNode(engine::Node* menu, uint16_t id) {
  engine::MenuItemSprite* button =
      CUIGenerator::CreateButton(menu, id, 50, 50, 0, 0, 50, 50, "image_basecamp_ui_main_panel_btn_nation", this,
                                 engine::menuSelector(&CPanelNationSelect::OnNationClicked), "", 22,
                                 {255, 255, 255, 255});
  if (button == nullptr) return;
  AddFlag(button, id);
  engine::LabelTTF* name = engine::LabelTTF::create(UiText(kCountryNames + id), "Droid sans", 22);
  name->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.25f);
  button->addChild(name, 0, 2);
  menu->addChild(button);
}

void CPanelNationSelect::OnNationClicked(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // Only tags from 1 to 80 pass, so chosen_ never receives an id outside the country tables.
  if (button == nullptr || button->getTag() < 1 || button->getTag() > kCountries) return;
  chosen_ = static_cast<uint16_t>(button->getTag());
  CSceneBase* scene = GetSceneBase();
  if (CPanelPopup_NationSelect* popup = scene ? CPanelPopup_NationSelect::create(scene) : nullptr) {
    // The popup keeps this panel as a plain pointer, so the panel has to stay alive until the
    // popup has answered or gone.
    popup->OpenSelectNation(chosen_, kConfirmed, this);
    scene->addChild(popup);
  }
}

void CPanelNationSelect::OnAboutNation(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (CPanelPopup_NationSelect* popup = scene ? CPanelPopup_NationSelect::create(scene) : nullptr) {
    // With a null handler and id 0, neither button of the message popup reaches CallbackMethod.
    popup->OpenPopup(UiText(kAboutTitle), SystemText(kAboutText), 0, nullptr);
    scene->addChild(popup);
  }
}

void CPanelNationSelect::CallbackMethod(unsigned long id, void* data) {
  // The id is tested first, as it tells that data points to an int, and the null test comes before
  // the read. Closing the popup reports 2, which stops here; chosen_ then keeps its value until
  // another flag is pressed.
  if (id != kConfirmed || data == nullptr || *static_cast<int*>(data) != 1 || chosen_ == 0) return;
  SendGameRequest(&C2GS::Proxy::RQ_TutorialSetNation, chosen_);
}

CPanelPopup_NationSelect* CPanelPopup_NationSelect::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_NationSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_NationSelect::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  setOpacity(100);
  return true;
}

void CPanelPopup_NationSelect::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_NationSelect::OnConfirm));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_NationSelect::OnClose));
}

// The page is selected first and then filled. The country is used unchecked to build the flag's
// frame name and the text number, so callers pass an id from 1 to 80, as OnNationClicked does.
void CPanelPopup_NationSelect::OpenSelectNation(uint16_t country, unsigned long callbackId,
                                                ICallBackHandler* handler) {
  handler_ = handler;
  callbackId_ = callbackId;
  CMacro::SelectComboItem(this, kConfirmPage);
  engine::Node* holder = FindByTagPath(this, {kConfirmPage, 1100});
  SetFrameAt(holder, {1101}, Flag(country));
  SetLabelAt(holder, {1102}, UiText(kCountryNames + country));
  SetLabelAt(this, {kConfirmPage, 1200}, SystemText(kQuestionText));
}

// Uses the same two callback fields as OpenSelectNation, so whichever of the two ran last decides
// who hears the answer.
void CPanelPopup_NationSelect::OpenPopup(const std::string& title, const std::string& text,
                                         unsigned long callbackId, ICallBackHandler* handler) {
  handler_ = handler;
  callbackId_ = callbackId;
  CMacro::SelectComboItem(this, kMessagePage);
  SetLabelAt(this, {kMessagePage, 2001}, title);
  SetLabelAt(this, {kMessagePage, 2002}, text);
}

void CPanelPopup_NationSelect::Answer(int answer) {
  // The answer is kept in a member because its address is handed to the handler; the value lives
  // as long as the panel and not just for this call.
  answer_ = answer;
  CloseAndReport(handler_, callbackId_, &answer_);
}
