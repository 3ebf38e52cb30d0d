/*
 * Turns one run of input bytes into a session with the option panels. Every value comes from one
 * shared reader in reading order, so the order of the reads is in effect the input format, and
 * moving one changes what an existing input does. Settings, stored accounts and the profile name
 * are filled first; then the options panel, coupon popup, nickname change and chat are driven one
 * after another on the same layer. Each driver returns early if its panel or edit box cannot be
 * had, and the next one reads on from there.
 */
#include "FuzzTargets.h"

#include <cstring>
#include <string>

#include "data/Singleton.h"
#include "devserver/OptionPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/EditBox.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/options/MessageBoxNode.h"
#include "panels/options/PanelChat.h"
#include "panels/options/PanelNickNameChange.h"
#include "panels/options/PanelOption.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/ChatHelper.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

PanelFuzzHarness& Harness() {
  // A function-local static, so the harness is built at the first call and shared by every later
  // run in the process. The setup only describes the work: it names the layouts to write into the
  // harness's directory and the function that registers the panels.
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeOptionLayout(dir);
      test_support::writeCouponPopupLayout(dir);
      test_support::writeNickNameChangeLayout(dir);
      test_support::writeChatLayout(dir);
    };
    setup.registerPanels = RegisterOptionPanels;
    return setup;
  }());
  return harness;
}

// A text of up to 255 bytes as the input gives them (any bytes, not necessarily UTF-8).
std::string Text(Bytes& in) {
  // The first byte is the length and the bytes after it the content, so 3 followed by "abc" gives
  // "abc". Zero bytes may stand inside the text.
  std::string text(in.Next<uint8_t>(), '\0');
  in.Fill(text.data(), text.size());
  return text;
}

void FillSettings(Bytes& in) {
  CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  CSettingInfoMgr::SystemSettings& s = settings.settings;
  s.bgmSound = in.Bit();
  s.effectSound = in.Bit();
  s.pushNotice = in.Bit();
  s.unitUpgradeNotify = in.Bit();
  s.useTerms = in.Bit();
  // The indices take their full range on purpose, so values past the end of the language or
  // quality lists reach the panel too.
  s.languageIndex = in.Next<uint16_t>();
  s.graphicQualityIndex = in.Next<uint16_t>();
  s.currentAccountServerIndex = in.Next<uint8_t>();
  // Accounts are stored under the server index read just above, so that read has to come first. A
  // bit decides for each account type whether it is stored; without it no text is read.
  for (uint8_t type : {CPanelOption::eFacebookAccount, CPanelOption::eGoogleAccount}) {
    if (in.Bit()) settings.SetAccountID(s.currentAccountServerIndex, type, Text(in));
  }
  records::UserProfile& profile = singleton<CUserInfoMgr>::InstancePtr()->basic.Profile;
  in.Fill(profile.Name, sizeof profile.Name);  // not necessarily terminated
}

// Passes a null panel through as a null box, so a caller whose dynamic_cast failed needs only the
// one test on the result.
engine::EditBox* Edit(engine::Node* panel, std::initializer_list<int> path) {
  return panel ? FindAs<engine::EditBox>(panel, path) : nullptr;
}

void DriveOptions(CSceneBase* layer, Bytes& in) {
  auto* options = dynamic_cast<CPanelOption*>(OpenRegisteredPanel(layer, CPanelOption::kTag));
  if (options == nullptr) return;
  // Handlers may take the panel off the layer. This reference keeps the object alive for the calls
  // that follow.
  engine::RefPtr<CPanelOption> keep(options);
  // 0 to 15 steps: a byte of 35 gives 35 % 16 = 3.
  for (int step = 0, steps = in.Next<uint8_t>() % 16; step < steps; ++step) {
    switch (in.Next<uint8_t>() % 11) {
      case 0: options->OnBGM(nullptr); break;
      case 1: options->OnNotification(nullptr); break;
      case 2: options->OnSoundEffect(nullptr); break;
      case 3: options->OnUnitUpgradeNotify(nullptr); break;
      case 4: options->ShowOptionTabAtIndex(in.Next<uint8_t>()); break;
      case 5: options->OnLoginWithFacebook(nullptr); break;
      case 6: options->OnLoginWithGoogle(nullptr); break;
      case 7: {
        // Read into locals first, because the order in which call arguments are evaluated is
        // unspecified. With a single read left inside the call, the same bytes always give the
        // same values.
        const int target = in.Next<int8_t>();
        const int code = in.Next<int8_t>();
        options->CallbackAuthorization(target, code, "", Text(in));
        break;
      }
      case 8: {
        // The callback gets a pointer to this local, which is valid only while the call runs.
        // Callback ids stay within 0 to 3.
        int answer = in.Next<int8_t>();
        options->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
        break;
      }
      case 9: options->OnCredit(nullptr); break;
      // Remainder 10 lets time pass instead, from 0 to 63.75 in quarter steps, so timed work can
      // run between two handlers.
      default: engine::Director::instance().step(in.Next<uint8_t>() / 4.0f);
    }
  }
  if (in.Bit()) options->IntegrateSuccess();
  // Both ways out, the confirm button and the back key, must take the panel off the layer whatever
  // the steps before have done.
  const bool confirm = in.Bit();
  if (confirm) options->OnConfirm(nullptr);
  else options->keyBackClicked();
  FUZZ_CHECK(layer->getChildByTag(CPanelOption::kTag) == nullptr);
  FUZZ_CHECK(layer->getChildByTag(CPanelOption::kCreditsTag) == nullptr);  // ended with the panel
}

void DriveCoupon(CSceneBase* layer, Bytes& in) {
  auto* coupon = dynamic_cast<CPanelPopup_Option*>(OpenRegisteredPanel(layer, CPanelPopup_Option::kTag));
  engine::EditBox* edit = Edit(coupon, {CPanelPopup_Option::eContent, CPanelPopup_Option::eEdit});
  if (edit == nullptr) return;
  // The parent is still asked for after the popup may have left the layer, so the object must
  // outlive its removal.
  engine::RefPtr<CPanelPopup_Option> keep(coupon);
  edit->setText(Text(in));
  coupon->editBoxEditingDidBegin(edit);
  coupon->editBoxReturn(edit);
  coupon->OnConfirm(nullptr);
  coupon->OnPasteFromClipboard(nullptr);
  coupon->RegistrationFailed(in.Next<int32_t>());
  if (in.Bit()) coupon->RegistrationComplete(Text(in));
  // An earlier call may already have closed the popup; only one still attached is closed here.
  // Either way it must end without a parent.
  if (coupon->getParent()) coupon->OnClose(nullptr);
  FUZZ_CHECK(coupon->getParent() == nullptr);
}

void DriveNickName(CSceneBase* layer, Bytes& in) {
  auto* panel = dynamic_cast<CPanelNickNameChange*>(OpenRegisteredPanel(layer, CPanelNickNameChange::kTag));
  engine::EditBox* edit = Edit(panel, {CPanelNickNameChange::eContent, CPanelNickNameChange::eEdit});
  if (edit == nullptr) return;
  engine::RefPtr<CPanelNickNameChange> keep(panel);
  // Types 0 to 3 texts. Each goes into the box before the change handler runs, so the box and the
  // argument agree.
  for (int i = 0, typed = in.Next<uint8_t>() % 4; i < typed; ++i) {
    const std::string text = Text(in);
    edit->setText(text);
    panel->editBoxTextChanged(edit, text);
  }
  panel->editBoxReturn(edit);
  panel->OnConfirm(nullptr);
  panel->OnChange(nullptr);
  panel->SetChangeState(in.Next<uint8_t>() % 8);
  int answer = in.Next<int8_t>();
  panel->CallbackMethod(in.Next<uint8_t>() % 3, &answer);
  if (panel->getParent()) panel->OnClose(nullptr);
}

void DriveChat(CSceneBase* layer, Bytes& in) {
  CPanelChat* chat = CPanelChat::create(layer);
  if (chat == nullptr) return;
  // Made directly and not through the registry, so the driver itself adds the chat to the layer
  // under its tag.
  layer->addChild(chat, 0, CPanelChat::kTag);
  CChatHelper& service = *singleton<CChatHelper>::InstancePtr();
  for (int frame = 0, frames = in.Next<uint8_t>() % 8; frame < frames; ++frame) {
    // Up to 79 messages arrive before each update, over at most 7 frames, so that the row limit
    // checked below is put under load.
    for (int i = 0, count = in.Next<uint8_t>() % 80; i < count; ++i) {
      ChatMessage message;
      message.type = in.Next<uint8_t>() % 3;
      message.first = Text(in);
      message.second = Text(in);
      message.text = Text(in);
      service.ReceiveGroupMessage(std::move(message));
    }
    switch (in.Next<uint8_t>() % 6) {
      case 0: chat->OnOpen(nullptr); break;
      case 1: chat->OnClose(nullptr); break;
      case 2: chat->OnEnterChannelResult(in.Next<int8_t>()); break;
      case 3: chat->OnConnectionResult(in.Next<int8_t>()); break;
      case 4:
        // Without the edit box the case does nothing and reads no text.
        if (engine::EditBox* edit = Edit(chat, {CPanelChat::eChatLayer, CPanelChat::eEdit})) {
          const std::string text = Text(in);
          edit->setText(text);
          chat->editBoxTextChanged(edit, text);
          chat->editBoxReturn(edit);
        }
        break;
      default: {
        // The touch falls within 1280 by 720: x from 0 to 1279, y from 0 to 719.
        engine::Touch touch(1, {float(in.Next<uint16_t>() % 1280), float(in.Next<uint16_t>() % 720)});
        chat->ccTouchBegan(&touch, nullptr);
      }
    }
    chat->update(in.Next<uint8_t>() / 16.0f);
    FUZZ_CHECK(chat->Rows().size() <= CPanelChat::kMaxRows);
    // Starting below zero lets a newest row at 0 pass the strict comparison, while two rows at the
    // same height fail it.
    float below = -1;  // the newest row at 0, every older one above the next
    for (auto row = chat->Rows().rbegin(); row != chat->Rows().rend(); ++row) {
      FUZZ_CHECK((*row)->getPositionY() > below);
      below = (*row)->getPositionY();
    }
  }
  // Left on the layer: the tree shows its rows.
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  // Comes before any panel opens, so each of them opens on the values of this input.
  FillSettings(in);
  DriveOptions(layer, in);
  DriveCoupon(layer, in);
  DriveNickName(layer, in);
  DriveChat(layer, in);
}

}  // namespace

// The same run with the returned tree dropped, so both entries do the same with the same bytes.
void FuzzOptions(const uint8_t* data, size_t size) { FuzzOptionsTree(data, size); }

std::string FuzzOptionsTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
