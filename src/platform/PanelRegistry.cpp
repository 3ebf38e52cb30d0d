#include "platform/PanelRegistry.h"

#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

CPanelRegistry& CPanelRegistry::Instance() {
  static CPanelRegistry registry;
  return registry;
}

void CPanelRegistry::Register(int tag, Creator creator) {
  if (!creator) return RegisterWithArguments(tag, nullptr);
  RegisterWithArguments(tag, [creator = std::move(creator)](CSceneBase* scene, Arguments) { return creator(scene); });
}

void CPanelRegistry::RegisterWithArguments(int tag, ArgumentCreator creator) {
  if (creator) creators_[tag] = std::move(creator);
  else creators_.erase(tag);
}

std::vector<int> CPanelRegistry::Tags() const {
  std::vector<int> tags;
  tags.reserve(creators_.size());
  for (const auto& [tag, creator] : creators_) tags.push_back(tag);
  return tags;
}

CPanelBase* CPanelRegistry::Create(int tag, CSceneBase* scene, std::initializer_list<int> arguments) const {
  const auto found = creators_.find(tag);
  if (found == creators_.end()) return nullptr;
  CPanelBase* panel = found->second(scene, Arguments(arguments.begin(), arguments.size()));
  if (panel) {
    panel->setTag(tag);
    made_.insert(tag);
  }
  return panel;
}

void CPanelRegistry::LogContractMismatch(int tag) {
  engine::platformLogf(engine::LogPriority::Warn, "PanelRegistry",
                       "panel %d does not fulfil the caller's contract", tag);
}
