#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A receiver of the device's back key; scene layers enable it.
class KeypadDelegate {
 public:
  virtual ~KeypadDelegate();
  virtual void keyBackClicked();
};

// Delivers the back key to every registered delegate, in the order they registered (in the
// game only the running scene's layer registers). Delegates may unregister or be removed from
// the tree while the key is delivered; one that is an engine object is kept alive meanwhile.
class KeypadDispatcher {
 public:
  void addDelegate(KeypadDelegate* delegate);
  void removeDelegate(KeypadDelegate* delegate);
  bool isRegistered(const KeypadDelegate* delegate) const;
  size_t delegateCount() const { return delegates_.size(); }

  void dispatchBackClicked();

 private:
  std::vector<KeypadDelegate*> delegates_;
};

}  // namespace engine
