#pragma once

#include <cstddef>
#include <functional>

class CUnitCard;

// What a drawing of a unit card holds to hear of the card: told after each of the card's
// updates, and told null once when the card is deleted. Dropping the watch (or watching another
// card) stops it, so neither side outlives the other. Main thread only.
class CUnitCardWatch {
 public:
  using Heard = std::function<void(CUnitCard* card)>;

  CUnitCardWatch();
  ~CUnitCardWatch();
  // The watches alive in the process (each drawing of a card holds one).
  static size_t LiveCount();
  CUnitCardWatch(const CUnitCardWatch&) = delete;
  CUnitCardWatch& operator=(const CUnitCardWatch&) = delete;

  // Watches the card (null: none); the last watched card no longer tells this watch.
  void Watch(CUnitCard* card, Heard heard);
  // The watched card; null after the card was deleted.
  CUnitCard* GetCard() const { return card_; }

 private:
  friend class CUnitCard;

  CUnitCard* card_ = nullptr;  // not owned
  Heard heard_;
};
