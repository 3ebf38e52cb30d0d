#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A listener's hold on a hook it serves: the listener keeps the token as a member, and the
// token's end (its destruction, Reset or being assigned another) takes the listener off the
// hook, so no hook ever calls an object that has gone. Move-only; main thread only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  bool Active() const { return end_ != nullptr; }

 private:
  std::function<void()> end_;
};

// A hook that any number of listeners serve, each for as long as its Subscription lives, called
// in the order they subscribed. A token may outlive the hook; a listener may end its own or
// another's subscription while it is called.
template <class... Args>
class Subscribers {
 public:
  using Listener = std::function<void(Args...)>;

  [[nodiscard]] Subscription Subscribe(Listener listener) {
    const uint64_t id = next_++;
    listeners_->emplace(id, std::move(listener));
    return Subscription([weak = std::weak_ptr<Map>(listeners_), id] {
      if (const std::shared_ptr<Map> listeners = weak.lock()) listeners->erase(id);
    });
  }

  void Notify(Args... args) const {
    std::vector<uint64_t> ids;
    ids.reserve(listeners_->size());
    for (const auto& [id, listener] : *listeners_) ids.push_back(id);
    for (const uint64_t id : ids) {
      const auto found = listeners_->find(id);
      if (found == listeners_->end()) continue;  // ended by an earlier listener
      const Listener listener = found->second;  // a copy: the listener may end itself
      listener(args...);
    }
  }

  bool Empty() const { return listeners_->empty(); }
  size_t Count() const { return listeners_->size(); }

 private:
  using Map = std::map<uint64_t, Listener>;
  std::shared_ptr<Map> listeners_ = std::make_shared<Map>();
  uint64_t next_ = 0;
};
