#pragma once

#include <cstdint>

namespace Net {

// Links of an object that sits in at most one IntrusiveList at a time.
template <typename T>
struct ListLinks {
  T* prev = nullptr;
  T* next = nullptr;
  const void* list = nullptr;  // the list the object is in, or null
};

// Doubly linked list threaded through a ListLinks member of its objects: linking and unlinking
// allocate nothing, and an object knows which list holds it. The list owns nothing.
template <typename T, ListLinks<T> T::*Links>
class IntrusiveList {
 public:
  IntrusiveList() = default;
  IntrusiveList(const IntrusiveList&) = delete;
  IntrusiveList& operator=(const IntrusiveList&) = delete;

  bool Empty() const { return m_head == nullptr; }
  int32_t Size() const { return m_size; }
  T* Front() const { return m_head; }
  T* Back() const { return m_tail; }
  static T* Next(const T* item) { return (item->*Links).next; }
  bool Contains(const T* item) const { return (item->*Links).list == this; }

  void PushBack(T* item) { InsertAfter(m_tail, item); }

  // Links item right after position; a null position puts it first.
  void InsertAfter(T* position, T* item) {
    ListLinks<T>& links = item->*Links;
    links.prev = position;
    links.next = position ? (position->*Links).next : m_head;
    links.list = this;
    if (links.next) {
      (links.next->*Links).prev = item;
    } else {
      m_tail = item;
    }
    if (position) {
      (position->*Links).next = item;
    } else {
      m_head = item;
    }
    ++m_size;
  }

  // The item must be in this list.
  void Remove(T* item) {
    ListLinks<T>& links = item->*Links;
    if (links.prev) {
      (links.prev->*Links).next = links.next;
    } else {
      m_head = links.next;
    }
    if (links.next) {
      (links.next->*Links).prev = links.prev;
    } else {
      m_tail = links.prev;
    }
    links = ListLinks<T>();
    --m_size;
  }

  T* PopFront() {
    T* item = m_head;
    if (item) Remove(item);
    return item;
  }

 private:
  T* m_head = nullptr;
  T* m_tail = nullptr;
  int32_t m_size = 0;
};

}  // namespace Net
