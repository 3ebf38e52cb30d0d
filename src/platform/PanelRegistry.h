#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <vector>

class CPanelBase;
class CSceneBase;

// The client's one way to make a panel by its node tag without linking its library: the panel
// libraries register a creator per tag (each through one registration function that the
// program and the tests call), and callers ask for the panel behind the contract they declare,
// an interface of the methods they use. Main thread only.
class CPanelRegistry {
 public:
  // Returns a new autoreleased panel bound to the scene, or null when it cannot be made.
  using Creator = std::function<CPanelBase*(CSceneBase* scene)>;
  // For a panel made for something (a building, a resource): the caller's arguments in the
  // order the panel's registration names; a creator refuses (null) arguments it cannot use.
  using Arguments = std::span<const int>;
  using ArgumentCreator = std::function<CPanelBase*(CSceneBase* scene, Arguments arguments)>;

  static CPanelRegistry& Instance();

  // The last registration of a tag wins; an empty creator withdraws the tag.
  void Register(int tag, Creator creator);
  void RegisterWithArguments(int tag, ArgumentCreator creator);
  bool IsRegistered(int tag) const { return creators_.count(tag) != 0; }
  // Every registered tag, in ascending order.
  std::vector<int> Tags() const;
  // The tags whose panels were made so far (a failed creation not counted), in ascending order.
  const std::set<int>& MadeTags() const { return made_; }
  // Withdraws every tag and forgets what was made and reported.
  void Clear();

  // Null for an unregistered tag or a failed creation, reported once per tag (the first time):
  // the caller goes on without the panel by its own stated outcome and logs nothing itself. A
  // creator without arguments ignores any given.
  CPanelBase* Create(int tag, CSceneBase* scene, std::initializer_list<int> arguments = {}) const;
  // As Create, and null (reported once) when the panel does not fulfil the contract.
  template <class Contract>
  Contract* CreateAs(int tag, CSceneBase* scene, std::initializer_list<int> arguments = {}) const {
    CPanelBase* panel = Create(tag, scene, arguments);
    auto* contract = dynamic_cast<Contract*>(panel);
    if (panel && !contract) ReportOnce(tag, "does not fulfil the caller's contract");
    return contract;
  }

 private:
  void ReportOnce(int tag, const char* what) const;
  std::map<int, ArgumentCreator> creators_;
  mutable std::set<int> made_;  // a record of what Create made, not of the registry's state
  // Tags already reported: a caller asking again each frame or press keeps the log readable.
  mutable std::set<int> reported_;
};
