/*
 * Keeps one map from tag to creator and makes panels from it on request. Both kinds of
 * registration end in the same map, since a plain creator is wrapped to ignore its arguments.
 * Create records each success and logs each tag's first failure.
 */
#include "platform/PanelRegistry.h"

#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

CPanelRegistry& CPanelRegistry::Instance() {
  static CPanelRegistry registry;
  return registry;
}

void CPanelRegistry::Register(int tag, Creator creator) {
  // An empty creator must be caught before wrapping: the lambda around it would count as a valid
  // creator and throw when called.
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

void CPanelRegistry::Clear() {
  creators_.clear();
  made_.clear();
  reported_.clear();
}

CPanelBase* CPanelRegistry::Create(int tag, CSceneBase* scene, std::initializer_list<int> arguments) const {
  const auto found = creators_.find(tag);
  if (found == creators_.end()) {
    ReportOnce(tag, "is not registered");
    return nullptr;
  }
  // The argument span is valid only during this call, so a creator must copy what its panel needs
  // later.
  CPanelBase* panel = found->second(scene, Arguments(arguments.begin(), arguments.size()));
  if (panel == nullptr) {
    ReportOnce(tag, "cannot be made");
    return nullptr;
  }
  panel->setTag(tag);
  made_.insert(tag);
  return panel;
}

void CPanelRegistry::ReportOnce(int tag, const char* what) const {
  // All failure reasons share this set. A tag once reported as unregistered stays silent if its
  // creator later fails, until Clear.
  if (!reported_.insert(tag).second) return;
  engine::platformLogf(engine::LogPriority::Warn, "PanelRegistry", "panel %d %s", tag, what);
}
