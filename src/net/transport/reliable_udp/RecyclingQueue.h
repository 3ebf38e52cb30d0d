#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Net {

// A first-in first-out sequence over one vector that keeps its storage: popping the front moves
// a start index (the element is reset to T{} at once, so what it holds is let go then), and a
// push that finds the vector full first closes the gap at the front. Unlike std::deque, whose
// blocks come and go as the sequence moves through them, a queue that holds at most n elements
// stops allocating once it has held n.
template <class T>
class RecyclingQueue {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  T& back() { return items_.back(); }
  const T& back() const { return items_.back(); }
  iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }

  void push_back(T&& item) {
    if (head_ > 0 && items_.size() == items_.capacity()) Compact();
    items_.push_back(std::move(item));
  }
  void pop_front() {
    items_[head_] = T{};
    if (++head_ == items_.size()) clear();
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  // Removes the elements for which remove(element) is true, keeping the others in order.
  template <class Predicate>
  void EraseIf(Predicate remove) {
    items_.erase(std::remove_if(begin(), end(), remove), items_.end());
    if (empty()) clear();
  }

 private:
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;
};

}  // namespace Net
