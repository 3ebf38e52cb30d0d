/*
 * Checks CheckResourceAmount, which tells which capped resource an item would push above 60000, or
 * eCap_None. Each table row pairs one item with the player's balances, and a new CUserInfoMgr is
 * filled for each row so that no balance carries over to the next.
 */
#include "panels/social/ResourceCap.h"

#include <gtest/gtest.h>

#include "data/tables/ShopRecords.h"
#include "state/UserInfoMgr.h"

namespace {

// The first three reserved bytes tell what a kind 13 item pays into; the other fields stay zero.
_sItemData Item(int8_t kind, uint8_t resourceClass, uint8_t resourceKind, uint8_t index, uint32_t amount) {
  _sItemData item{};
  item.kind = kind;
  item.reserved5[0] = resourceClass;
  item.reserved5[1] = resourceKind;
  item.reserved5[2] = index;
  item.amount = amount;
  return item;
}

TEST(ResourceCapTest, ABalancePassesTheCapOnlyAboveSixtyThousandWithoutWrapping) {
  constexpr uint32_t kNearTop = 0xFFFFFFF0u;  // + 0x20 wraps to 0x10 in 32 bits
  // Kind 6 adds to VP. Kind 13 with class 0 adds to a base resource, index 0 for construction and
  // 1 for engineers; with another class, 1 or 7 here, it adds to the upgrade count at
  // [kind][grade]. 59990 + 10 = 60000 is allowed, 59990 + 11 = 60001 is not. An index, kind or
  // grade outside its range gives eCap_None even for the largest amount.
  const struct {
    const char* what;
    _sItemData item;
    uint32_t vp, construction, engineers;
    uint16_t upgrade;  // of kind 2, grade 3
    eResourceCap expected;
  } cases[] = {
      {"VP to the cap", Item(6, 0, 0, 0, 10), 59990, 0, 0, 0, eCap_None},
      {"VP one past", Item(6, 0, 0, 0, 11), 59990, 0, 0, 0, eCap_Vp},
      {"VP near 2^32", Item(6, 0, 0, 0, 0x20), kNearTop, 0, 0, 0, eCap_Vp},
      {"construction at the cap", Item(13, 0, 0, 0, 0), 0, 60000, 0, 0, eCap_None},
      {"construction one past", Item(13, 0, 0, 0, 1), 0, 60000, 0, 0, eCap_Base},
      {"engineers near 2^32", Item(13, 0, 0, 1, 0x20), 0, 0, kNearTop, 0, eCap_Base},
      {"engineers are not construction", Item(13, 0, 0, 1, 10), 0, 60000, 0, 0, eCap_None},
      {"a base resource of a bad index", Item(13, 0, 0, 2, 0xFFFFFFFFu), 0, 60000, 60000, 0, eCap_None},
      {"upgrade resource to the cap", Item(13, 1, 2, 3, 10), 0, 0, 0, 59990, eCap_None},
      {"upgrade resource one past", Item(13, 1, 2, 3, 11), 0, 0, 0, 59990, eCap_Upgrade},
      {"upgrade resource far past", Item(13, 7, 2, 3, 0xFFFFFFFFu), 0, 0, 0, 1, eCap_Upgrade},
      {"upgrade resource of a bad kind", Item(13, 1, 4, 0, 0xFFFFFFFFu), 0, 0, 0, 60000, eCap_None},
      {"upgrade resource of a bad grade", Item(13, 1, 0, 5, 0xFFFFFFFFu), 0, 0, 0, 60000, eCap_None},
      {"credit is not capped", Item(2, 0, 0, 0, 0xFFFFFFFFu), 60000, 60000, 60000, 60000, eCap_None},
  };
  for (const auto& c : cases) {
    CUserInfoMgr user;
    user.resource.Amounts[_sUserResourceInfo::kVeteranPoints] = c.vp;
    user.resource.Amounts[_sUserResourceInfo::kConstructionMaterial] = c.construction;
    user.resource.Amounts[_sUserResourceInfo::kEngineers] = c.engineers;
    // Only this cell is filled, so an upgrade row reports the cap only if the item's kind and
    // grade lead to it.
    user.unitUpgradeResource.Counts[2][3] = c.upgrade;
    EXPECT_EQ(CheckResourceAmount(&c.item, user), c.expected) << c.what;
  }
  EXPECT_EQ(CheckResourceAmount(nullptr, CUserInfoMgr{}), eCap_None) << "a missing item";
}

}  // namespace
