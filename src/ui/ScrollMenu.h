#pragma once

#include <array>
#include <optional>

#include "engine/Menu.h"
#include "engine/MenuHandler.h"
#include "engine/ScrollView.h"
#include "ui/ClipScope.h"

// How a scroll menu lays its items out: 0 not at all (items keep their positions), 1 a
// vertical list (rows grow with the items), 2 a horizontal list (columns grow).
enum eItemAllign { eItemAllign_None = 0, eItemAllign_Vertical = 1, eItemAllign_Horizontal = 2 };

// Why a scroll menu's own handler runs (`GetActivateType`).
enum eScrollMenuActivate {
  eScrollMenuActivate_Touch = 0,  // a touch began (outside radio mode)
  eScrollMenuActivate_Swap = 1,   // a drag-to-swap ended
  eScrollMenuActivate_LongTouch = 2,
  eScrollMenuActivate_None = 3  // before any touch
};

// The list widget of the game: a menu of items laid out in a grid of equal cells, scrolled by
// dragging when the grid exceeds the view (and clipped to the view then), telling a tap (under
// kDragThresholdInches) from a drag: a tap activates the item under it and plays the release
// sound, a drag only scrolls. Optional modes: drag-to-swap (a dragable menu never scrolls) and
// radio buttons. Every insertion and removal lays all items out again from scratch, which also
// resets the scroll position.
//
// Touches are claimed at priority 0 without swallowing, also on empty space inside the view.
// Handlers (the items' and the menu's own) may remove the menu or its target: both are kept
// alive during the call. Main thread only.
class CCScrollMenu : public engine::Menu {
 public:
  static CCScrollMenu* create();
  bool init() override;

  // The visible area, which is also the menu's content size.
  void setViewSize(const engine::Size& size);
  const engine::Size& getViewSize() const { return viewSize_; }
  // Rows or columns of 0 count as 1.
  void setAlign(eItemAllign alignment, unsigned columns, unsigned rows, float padding);
  void setDragable(bool dragable) { dragable_ = dragable; }
  bool isDragable() const { return dragable_; }
  void setRadio(bool radio) { radio_ = radio; }
  bool isRadio() const { return radio_; }
  // While off, moves are ignored (taps still work).
  void setScrollingEnabled(bool enabled) { scrollingEnabled_ = enabled; }
  bool isScrollingEnabled() const { return scrollingEnabled_; }

  // The menu's own action, called with the menu as sender on swaps and long presses.
  void setTarget(engine::Ref* target, engine::MenuHandler handler);
  void activate();
  eScrollMenuActivate GetActivateType() const { return activateType_; }

  // The pressed item (in radio mode the chosen one), and the item being dragged.
  engine::MenuItem* getSelectedItem() const { return getPressedItem(); }
  engine::MenuItem* getDraggedItem() const { return draggedItem_; }
  void selectItem(engine::MenuItem* item);
  void unselectItem();
  void setEnabledAllContents(bool enabled);

  // Percent of the scrollable range; 0 shows the first items. Setting moves the items relative
  // to where they are, so it sets the position when they are at their laid-out place.
  void setScrollOffset(float percent);
  float getScrollOffset() const;
  // Scrolls the item with the tag to `fraction` of the view (0.5: the middle).
  void setScrollOffsetWithItem(int tag, float fraction);
  float getScrollOffsetWithItem(int tag) const;
  engine::ScrollViewDirection getScrollDirection() const { return direction_; }
  bool isClipping() const { return clipping_; }
  // The laid-out items' extent in the menu's space; moves with the items.
  const engine::Rect& getContentRect() const { return contentRect_; }

  // Slot 0 release, 1 long press, 2 scroll (stored only); other slots are ignored (-1 read).
  void SetSoundID(int slot, int id);
  int GetSoundID(int slot) const;
  // The release sound of the items tagged 0 to 9; other tags are ignored. Items whose sound
  // was never written play slot 0.
  void SetBtnSound(int tag, int id);
  void PlaySound(int slot);

  // Long press: the menu's action every 0.5 s until `LongTouchEnd`.
  void LongTouchStart();
  void LongTouchEnd();
  void LongTouch(float elapsed);

  // Exchanges the tags and places of two items (animated: 0.135 s and 0.15 s), or sends
  // `item` home when there is no other (or it is the item itself); then `SwapEnd`.
  void SwapItem(engine::MenuItem* item, engine::MenuItem* other, bool animated);
  void SwapEnd();

  // The view's rectangle on screen.
  engine::Rect getViewRect() const;
  // Limits a scroll step so the content stays over the view (see the definition).
  virtual engine::Vec2 culcDistanceLimit(const engine::Vec2& offset) const;
  void alignItemsVerticallyWithPadding(float padding) override;
  void alignItemsHorizontallyWithPadding(float padding) override;

  void addChild(engine::Node* child, int zOrder, int tag) override;
  using engine::Menu::addChild;
  void removeChild(engine::Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  void onExit() override;
  void visit() override;

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void registerWithTouchDispatcher() override;

 private:
  void alignInLine(bool vertical, float padding);
  void resetColumAndRow();
  void alignItems();
  void ResetContensArea();
  void translateItemsPos(const engine::Vec2& offset);
  void contentsCull();
  void applyScroll(const engine::Vec2& offset);
  void stopTracking();
  bool insideView(const engine::Touch* touch) const;
  // The enabled, visible item under the touch other than `skip`.
  engine::MenuItem* itemUnder(const engine::Touch* touch, const engine::MenuItem* skip) const;

  bool moved_ = false;
  bool dragable_ = false;
  engine::Vec2 lastTouchPoint_;
  engine::Vec2 draggedHome_;
  engine::Size viewSize_;
  engine::Vec2 lastScrollStep_;
  engine::Rect contentRect_;
  bool clipping_ = false;
  CClipScope clip_;
  engine::MenuItem* draggedItem_ = nullptr;  // a child
  engine::MenuItem* pendingItem_ = nullptr;  // a child
  bool radio_ = false;
  eScrollMenuActivate activateType_ = eScrollMenuActivate_None;
  unsigned rows_ = 1;
  unsigned columns_ = 1;
  eItemAllign alignment_ = eItemAllign_None;
  engine::ScrollViewDirection direction_ = engine::ScrollViewDirection::None;
  float padding_ = 5;
  std::array<int, 3> soundIds_{0, 0, 0};
  std::array<std::optional<int>, 10> buttonSounds_;
  bool buttonSoundsInUse_ = false;
  engine::Ref* target_ = nullptr;  // not retained
  engine::MenuHandler handler_ = nullptr;
  bool scrollingEnabled_ = true;
};
