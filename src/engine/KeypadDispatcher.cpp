/*
 * Keeps plain, unowned pointers to the delegates and calls them on a back key press. A delegate's
 * destructor unregisters it, so the list does not outlive its entries.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/RefPtr.h"

namespace engine {

KeypadDelegate::~KeypadDelegate() { Director::instance().keypadDispatcher().removeDelegate(this); }
void KeypadDelegate::keyBackClicked() {}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
  if (delegate && !isRegistered(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
  std::erase(delegates_, delegate);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
  return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::dispatchBackClicked() {
  // Iterates a copy, since a handler may change the list; a delegate added now waits for the next
  // press.
  const std::vector<KeypadDelegate*> order = delegates_;
  for (KeypadDelegate* delegate : order) {
    // One removed by an earlier handler may already be destroyed, so only its address is compared.
    if (!isRegistered(delegate)) continue;
    RefPtr<Ref> alive(dynamic_cast<Ref*>(delegate));
    delegate->keyBackClicked();
  }
}

}  // namespace engine
