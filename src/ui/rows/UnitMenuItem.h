#pragma once

#include <cstdint>
#include <string>

#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"

class CUnitCard;
class CUnitCardView;
enum class eUnitCardView;

// The unit pick row of the unit list and material panels: a large card view on a slot, with a
// lock overlay and a status sign. The card is not owned; its views are the card's own, so a
// panel purges a row before another row shows the same card. Content children by tag:
//   1 lock overlay, 2 status layer (1 no-select, 2 warning), 3 the card's view.
class CUnitMenuItem : public engine::MenuItemSprite {
 public:
  // Null when the images or the content cannot be made.
  static CUnitMenuItem* create(engine::Ref* target, engine::MenuHandler handler);
  using engine::MenuItemSprite::init;
  virtual bool init(engine::Ref* target, engine::MenuHandler handler);
  // Binds the card (null: none) and enables the row exactly when there is one.
  virtual void SetCard(CUnitCard* card);
  virtual void PurgeCard();
  virtual void Update();
  virtual void SetDamageType(uint8_t kind);
  void Lock();
  void UnLock();
  // 0 no sign, 1 no-select, 2 warning.
  void SetEnableStatus(uint8_t status);
  CUnitCard* GetCard() const { return card_; }
  engine::Node* GetContent() const { return content_; }

 protected:
  CUnitMenuItem() = default;
  struct Look {
    const char* sheet;  // the slot sheet
    const char* normal;
    const char* selected;
    const char* disabled;
    const char* content;
  };
  // Loads the icon, animation and gauge sheets and the look's; makes the images and the content
  // sprite (child at z -1).
  bool initLook(const Look& look, engine::Ref* target, engine::MenuHandler handler);
  // Drops the previous card's view from the content and adds a view of that kind showing the
  // card at z with tag 3; returns it, or null when it cannot be made.
  CUnitCardView* showView(eUnitCardView kind, int z);
  // The card's view that the content shows; null without one.
  CUnitCardView* shownView() const;
  void dropView();

  CUnitCard* card_ = nullptr;          // not owned
  engine::Node* content_ = nullptr;    // a child
};

// The order-of-battle row: a small card view with the unit's durability and one damage value.
// Content children: 3 card view, 4 durability gauge, 5 durability label, 6 damage kind icons
// (0 to 4), 7 damage label.
class COOBUnitMenuItem : public CUnitMenuItem {
 public:
  static COOBUnitMenuItem* create(engine::Ref* target, engine::MenuHandler handler);
  bool init(engine::Ref* target, engine::MenuHandler handler) override;
  void Update() override;
  // 0 to 4: the damage against that unit type; 5: the largest of the five.
  void SetDamageType(uint8_t kind) override;
  // The gauge at durability / maximum, the label the maximum.
  void SetHP(float durability, float maximum);

 private:
  COOBUnitMenuItem() = default;
};

// The museum and season unit row: a small card view, a lock overlay (tag 1) and a reward sign
// (tag 4); keeps the unit's name.
class CMuseumMenuItem : public CUnitMenuItem {
 public:
  static CMuseumMenuItem* create(engine::Ref* target, engine::MenuHandler handler);
  bool init(engine::Ref* target, engine::MenuHandler handler) override;
  void SetCard(CUnitCard* card) override;
  void Update() override;
  void setRewardCompleted(bool completed);
  // Redraws the card's views.
  void ReloadTexture();
  const std::string& GetUnitName() const { return unitName_; }

 private:
  CMuseumMenuItem() = default;
  std::string unitName_;
};
