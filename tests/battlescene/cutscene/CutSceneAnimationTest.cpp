#include <gtest/gtest.h>

#include <ostream>

#include "CutSceneFixture.h"

// Each of the fifteen battle-command animations probed at chosen virtual times: a sprite's
// position (from the layer's centre, in layer pixels), opacity, scale or rotation, worked out
// by hand from the timelines. Quality 1 means a half-size layer and half the design offsets.
namespace {

enum class eWhat { X, Y, Opacity, ScaleX, ScaleY, Rotation };

struct Probe {
  const char* name;
  int type;
  int index;
  float speed;
  uint16_t quality;
  int sprite;  // 1-based, in the order of adding; tag when `byTag`
  bool byTag;
  double at;  // seconds of virtual time
  eWhat what;
  float expected;
};

std::ostream& operator<<(std::ostream& out, const Probe& p) { return out << p.name; }

constexpr float kHalf = 127.5f;  // the opacity halfway through a fade

// clang-format off
const Probe kProbes[] = {
    // Attack 0: the background from −640 × quality; the last shot pair fades in at 1.3 / 1.4 s
    // and is gone 0.24 / 1.4 s later, its final move by (35, −35) not scaled.
    {"A0_bg_half_in", 0, 0, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::X, -320},
    {"A0_bg_half_in_opacity", 0, 0, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::Opacity, kHalf},
    {"A0_bg_start_q1", 0, 0, 1.4f, 1, 1, false, 0, eWhat::X, -320},
    {"A0_object_sway_x_q1", 0, 0, 2.8f, 1, 2, false, 0.3 / 2.8, eWhat::X, 1.25f},
    {"A0_object_sway_rotation", 0, 0, 2.8f, 1, 2, false, 0.3 / 2.8, eWhat::Rotation, 0.25f},
    {"A0_object_turned_2", 0, 0, 1.4f, 0, 2, false, 1.05 / 1.4, eWhat::Rotation, 2},
    {"A0_object_back_half", 0, 0, 1.4f, 0, 2, false, 1.05 / 1.4, eWhat::X, 2.5f},
    {"A0_last_shot_waits", 0, 0, 1.4f, 0, 4, false, 1.29 / 1.4, eWhat::Opacity, 0},
    {"A0_last_shot_in", 0, 0, 1.4f, 0, 4, false, 1.36 / 1.4, eWhat::Opacity, 255},
    {"A0_last_shot_rotation", 0, 0, 1.4f, 0, 4, false, 0, eWhat::Rotation, 51},
    {"A0_last_shot_final_half_x", 0, 0, 1.4f, 0, 4, false, 1.50 / 1.4, eWhat::X, -10.5f},
    {"A0_last_shot_final_half_y", 0, 0, 1.4f, 0, 4, false, 1.50 / 1.4, eWhat::Y, -105.5f},
    {"A0_last_shot_final_q1_x", 0, 0, 1.4f, 1, 4, false, 1.50 / 1.4, eWhat::X, 3.5f},
    {"A0_last_shot_final_q1_y", 0, 0, 1.4f, 1, 4, false, 1.50 / 1.4, eWhat::Y, -61.5f},
    {"A0_last_shot_gone", 0, 0, 1.4f, 0, 4, false, 1.56 / 1.4, eWhat::Opacity, 0},
    {"A0_first_shot_end_x", 0, 0, 2.8f, 0, 27, false, 0.5 / 2.8, eWhat::X, 295},
    {"A0_first_shot_end_y", 0, 0, 2.8f, 0, 27, false, 0.5 / 2.8, eWhat::Y, -110},
    {"A0_first_shot_end_q1_x", 0, 0, 2.8f, 1, 27, false, 0.5 / 2.8, eWhat::X, 172.5f},
    // Attack 1: both shots drawn from the start, the second 1920 × quality to the right.
    {"A1_second_shot_start_q1", 0, 1, 1.4f, 1, 1109, true, 0, eWhat::X, 960},
    {"A1_second_shot_drawn", 0, 1, 1.4f, 1, 1109, true, 0, eWhat::Opacity, 255},
    {"A1_second_shot_half", 0, 1, 2.8f, 0, 1109, true, 0.25 / 2.8, eWhat::X, 960},
    {"A1_second_shot_half_y", 0, 1, 2.8f, 0, 1109, true, 0.25 / 2.8, eWhat::Y, -20},
    {"A1_second_shot_there", 0, 1, 2.8f, 0, 1109, true, 0.6 / 2.8, eWhat::X, 0},
    {"A1_first_shot_half_q1", 0, 1, 1.4f, 1, 1108, true, 0.25 / 1.4, eWhat::X, -160},
    {"A1_emblem_scale", 0, 1, 1.4f, 0, 1103, true, 0.35 / 1.4, eWhat::ScaleX, 1.5f},
    {"A1_emblem_y", 0, 1, 1.4f, 0, 1103, true, 0.35 / 1.4, eWhat::Y, -80},
    // Attack 2: the first weapon's sway and the far fire.
    {"A2_weapon_sway", 0, 2, 1.4f, 0, 5, false, 0.4 / 1.4, eWhat::X, -2},
    {"A2_weapon_sway_q1", 0, 2, 2.8f, 1, 5, false, 0.4 / 2.8, eWhat::X, -1},
    {"A2_fire_start_q1", 0, 2, 1.4f, 1, 10, false, 0, eWhat::X, 286},
    {"A2_fire_flash", 0, 2, 1.4f, 0, 10, false, 0.45 / 1.4, eWhat::Opacity, kHalf},
    // Attack 3: a spark on its way; the first weapon's move by (−2, 0).
    {"A3_spark_scale", 0, 3, 1.4f, 0, 7, false, 0.82 / 1.4, eWhat::ScaleX, 0.6f},
    {"A3_spark_x", 0, 3, 1.4f, 0, 7, false, 0.82 / 1.4, eWhat::X, -155.1f},
    {"A3_spark_y", 0, 3, 1.4f, 0, 7, false, 0.82 / 1.4, eWhat::Y, 47},
    {"A3_spark_opacity", 0, 3, 1.4f, 0, 7, false, 0.82 / 1.4, eWhat::Opacity, 140.25f},
    {"A3_weapon_nudge_q1", 0, 3, 2.8f, 1, 3, false, 0.8 / 2.8, eWhat::X, -1},
    // Attack 4: −22 unscaled; the tilted slash; the drift beside its fade.
    {"A4_unscaled_y_q1", 0, 4, 1.4f, 1, 11, false, 0, eWhat::Y, -22},
    {"A4_slash_rotation", 0, 4, 1.4f, 0, 5, false, 0, eWhat::Rotation, -16.8f},
    {"A4_slash_scale_x", 0, 4, 1.4f, 0, 5, false, 0.9 / 1.4, eWhat::ScaleX, 0.75f},
    {"A4_slash_scale_y", 0, 4, 1.4f, 0, 5, false, 0.9 / 1.4, eWhat::ScaleY, 0.95f},
    {"A4_drift_x", 0, 4, 2.8f, 0, 3, false, 0.95 / 2.8, eWhat::X, -20},
    {"A4_drift_opacity", 0, 4, 2.8f, 0, 3, false, 0.95 / 2.8, eWhat::Opacity, 220.23f},
    {"A4_drift_scale", 0, 4, 2.8f, 0, 3, false, 0.95 / 2.8, eWhat::ScaleX, 1.0807f},
    {"A4_stretch_scale", 0, 4, 1.4f, 0, 2, false, 1.1 / 1.4, eWhat::ScaleX, 1.1727f},
    {"A4_stretch_fade", 0, 4, 1.4f, 0, 2, false, 1.1 / 1.4, eWhat::Opacity, kHalf},
    // Defence 0: at speed 2 sprite 5 starts after 0.3 s, is opaque 0.2 s later and reaches
    // scale 1 0.4 s after its start (its scale step is fixed).
    {"D0_s5_waits", 1, 0, 2.0f, 0, 5, false, 0.3, eWhat::Opacity, 0},
    {"D0_s5_half_in", 1, 0, 2.0f, 0, 5, false, 0.4, eWhat::Opacity, kHalf},
    {"D0_s5_opaque", 1, 0, 2.0f, 0, 5, false, 0.5, eWhat::Opacity, 255},
    {"D0_s5_scale_mid", 1, 0, 2.0f, 0, 5, false, 0.5, eWhat::ScaleX, 1.5f},
    {"D0_s5_scale_one", 1, 0, 2.0f, 0, 5, false, 0.7, eWhat::ScaleX, 1},
    {"D0_s1_per_axis", 1, 0, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::ScaleX, 1.25f},
    {"D0_s1_per_axis_y", 1, 0, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::ScaleY, 1},
    // Defence 1.
    {"D1_slide_q1", 1, 1, 1.4f, 1, 2, false, 0.25 / 1.4, eWhat::X, 50},
    {"D1_rise_y", 1, 1, 2.8f, 0, 4, false, 0.35 / 2.8, eWhat::Y, -50},
    {"D1_rise_scale", 1, 1, 2.8f, 0, 4, false, 0.35 / 2.8, eWhat::ScaleX, 1.25f},
    // Defence 2: streaks drawn from the start 700 × quality aside; sprite 5 stays invisible.
    {"D2_left_streak_q1", 1, 2, 1.4f, 1, 2, false, 0, eWhat::X, -350},
    {"D2_left_streak_drawn", 1, 2, 1.4f, 1, 2, false, 0, eWhat::Opacity, 255},
    {"D2_right_streak_q1", 1, 2, 1.4f, 1, 7, false, 0, eWhat::X, 350},
    {"D2_right_streak_drawn", 1, 2, 1.4f, 1, 7, false, 0, eWhat::Opacity, 255},
    {"D2_hidden_streak", 1, 2, 1.4f, 0, 5, false, 0.5 / 1.4, eWhat::Opacity, 0},
    {"D2_hidden_streak_x", 1, 2, 1.4f, 0, 5, false, 0.5 / 1.4, eWhat::X, 0},
    {"D2_streak_half", 1, 2, 2.8f, 0, 3, false, 0.25 / 2.8, eWhat::X, -190},
    {"D2_streak_half_fade", 1, 2, 2.8f, 0, 3, false, 0.25 / 2.8, eWhat::Opacity, kHalf},
    {"D2_late_streak", 1, 2, 1.4f, 0, 8, false, 1.05 / 1.4, eWhat::X, 390},
    // Defence 3.
    {"D3_door_in_q1", 1, 3, 1.4f, 1, 2, false, 0.25 / 1.4, eWhat::X, -320},
    {"D3_door_out_q1", 1, 3, 1.4f, 1, 2, false, 1.65 / 1.4, eWhat::X, 160},
    {"D3_door_out_fade", 1, 3, 1.4f, 1, 2, false, 1.65 / 1.4, eWhat::Opacity, kHalf},
    {"D3_ring_grow", 1, 3, 2.8f, 0, 5, false, 0.65 / 2.8, eWhat::ScaleX, 1.5f},
    {"D3_ring_y", 1, 3, 2.8f, 0, 5, false, 0.65 / 2.8, eWhat::Y, 76},
    // Defence 4: turns beside the long drift.
    {"D4_turn", 1, 4, 1.4f, 0, 4, false, 0.85 / 1.4, eWhat::Rotation, 1},
    {"D4_drift_x", 1, 4, 1.4f, 0, 4, false, 0.9 / 1.4, eWhat::X, -149},
    {"D4_drift_y", 1, 4, 1.4f, 0, 4, false, 0.9 / 1.4, eWhat::Y, -19},
    {"D4_nested_turn", 1, 4, 2.8f, 0, 6, false, 0.6 / 2.8, eWhat::Rotation, 1.75f},
    {"D4_nested_fade", 1, 4, 2.8f, 0, 6, false, 0.6 / 2.8, eWhat::Opacity, 218.57f},
    // Support 0.
    {"S0_turn_fade", 2, 0, 1.4f, 1, 2, false, 0.6 / 1.4, eWhat::Rotation, 5},
    {"S0_turn_fade_opacity", 2, 0, 1.4f, 1, 2, false, 0.6 / 1.4, eWhat::Opacity, kHalf},
    {"S0_start_q1", 2, 0, 1.4f, 1, 2, false, 0, eWhat::Y, 14},
    {"S0_swing", 2, 0, 2.8f, 0, 4, false, 1.05 / 2.8, eWhat::Rotation, 23.5f},
    {"S0_swing_scale", 2, 0, 2.8f, 0, 4, false, 1.05 / 2.8, eWhat::ScaleX, 1.1f},
    // Support 1: sprite 1 waits 0.9 s and fades out in 0.3 s at every speed.
    {"S1_fixed_hold", 2, 1, 2.8f, 0, 1, false, 0.2 / 2.8 + 0.9, eWhat::Opacity, 255},
    {"S1_fixed_fade", 2, 1, 2.8f, 0, 1, false, 0.2 / 2.8 + 1.05, eWhat::Opacity, kHalf},
    {"S1_fixed_gone", 2, 1, 2.8f, 0, 1, false, 0.2 / 2.8 + 1.25, eWhat::Opacity, 0},
    {"S1_fixed_fade_slow", 2, 1, 1.4f, 0, 1, false, 0.2 / 1.4 + 1.05, eWhat::Opacity, kHalf},
    {"S1_grow", 2, 1, 1.4f, 0, 5, false, 0.45 / 1.4, eWhat::ScaleX, 0.9f},
    // Support 2.
    {"S2_open", 2, 2, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::ScaleY, 0.5f},
    {"S2_open_x", 2, 2, 1.4f, 0, 1, false, 0.1 / 1.4, eWhat::ScaleX, 1},
    {"S2_close", 2, 2, 1.4f, 0, 1, false, 1.65 / 1.4, eWhat::ScaleY, 0.75f},
    {"S2_slide_q1", 2, 2, 2.8f, 1, 3, false, 0.45 / 2.8, eWhat::X, -5},
    // Support 3.
    {"S3_settle_x_q1", 2, 3, 1.4f, 1, 5, false, 0.35 / 1.4, eWhat::X, -26.75f},
    {"S3_settle_y_q1", 2, 3, 1.4f, 1, 5, false, 0.35 / 1.4, eWhat::Y, -22.25f},
    {"S3_settle_scale", 2, 3, 1.4f, 1, 5, false, 0.35 / 1.4, eWhat::ScaleX, 1.1f},
    {"S3_glow", 2, 3, 2.8f, 0, 4, false, 1.1 / 2.8, eWhat::Opacity, kHalf},
    // Support 4: the last moves of sprites 2 and 3 end 18 and 23 above the centre at every
    // quality; sprite 4's last move is scaled.
    {"S4_s2_end_q0", 2, 4, 1.4f, 0, 2, false, 1.9 / 1.4, eWhat::Y, 18},
    {"S4_s2_end_q1", 2, 4, 1.4f, 1, 2, false, 1.9 / 1.4, eWhat::Y, 18},
    {"S4_s2_end_q1_x", 2, 4, 1.4f, 1, 2, false, 1.9 / 1.4, eWhat::X, -91},
    {"S4_s3_end_q1", 2, 4, 2.8f, 1, 3, false, 1.9 / 2.8, eWhat::Y, 23},
    {"S4_s3_end_q1_x", 2, 4, 2.8f, 1, 3, false, 1.9 / 2.8, eWhat::X, 84},
    {"S4_s4_end_q1", 2, 4, 2.8f, 1, 4, false, 1.9 / 2.8, eWhat::Y, -5},
    {"S4_widen", 2, 4, 1.4f, 0, 1, false, 1.0 / 1.4, eWhat::ScaleX, 1.05f},
    {"S4_widen_opaque", 2, 4, 1.4f, 0, 1, false, 1.0 / 1.4, eWhat::Opacity, 255},
};
// clang-format on

class CutSceneAnimationTest : public testing::TestWithParam<Probe>,
                              public cutscene_test::CutSceneFixture {};

float measure(const engine::Node* sprite, engine::Vec2 centre, eWhat what) {
  switch (what) {
    case eWhat::X:
      return sprite->getPosition().x - centre.x;
    case eWhat::Y:
      return sprite->getPosition().y - centre.y;
    case eWhat::Opacity:
      return sprite->getOpacity();
    case eWhat::ScaleX:
      return sprite->getScaleX();
    case eWhat::ScaleY:
      return sprite->getScaleY();
    case eWhat::Rotation:
      return sprite->getRotation();
  }
  return 0;
}

float tolerance(eWhat what) {
  switch (what) {
    case eWhat::Opacity:
      return 1.5f;  // whole steps of opacity
    case eWhat::X:
    case eWhat::Y:
      return 0.05f;
    default:
      return 0.002f;
  }
}

TEST_P(CutSceneAnimationTest, ProbeMatchesTheTimeline) {
  const Probe& p = GetParam();
  start(p.speed, p.quality);
  writeSheet(p.type, p.index);
  ASSERT_TRUE(
      generator->Generate(layer, static_cast<uint8_t>(p.type), static_cast<uint8_t>(p.index)));
  engine::Node* sprite = p.byTag ? layer->getChildByTag(p.sprite)
                                 : layer->getChildren().at(static_cast<size_t>(p.sprite - 1));
  ASSERT_NE(sprite, nullptr);
  runTo(p.at);
  EXPECT_NEAR(measure(sprite, centre(), p.what), p.expected, tolerance(p.what));
}

INSTANTIATE_TEST_SUITE_P(Timelines, CutSceneAnimationTest, testing::ValuesIn(kProbes),
                         [](const testing::TestParamInfo<Probe>& info) {
                           return std::string(info.param.name);
                         });

// How many sprites each animation adds, with the tags the tables give them.
TEST(CutSceneTables, SpriteCountsAndTags) {
  const size_t counts[3][5] = {{27, 5, 10, 10, 11}, {5, 5, 10, 8, 6}, {4, 5, 4, 7, 5}};
  for (uint8_t type = 0; type < 3; ++type) {
    for (uint8_t index = 0; index < 5; ++index) {
      const CutScene* scene = FindCutScene(type, index);
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->size(), counts[type][index]) << int(type) << int(index);
      if (type > 0 || index == 4) {
        for (const CutSprite& sprite : *scene) EXPECT_EQ(sprite.tag, 1101);
      }
    }
  }
  const CutScene& attack0 = *FindCutScene(0, 0);
  for (size_t piece = 0; piece < 24; ++piece) {
    EXPECT_EQ(attack0[3 + piece].tag, static_cast<int>(1108 + piece));
  }
  const CutScene& attack3 = *FindCutScene(0, 3);
  for (size_t spark = 6; spark < 10; ++spark) EXPECT_EQ(attack3[spark].tag, 0);
  EXPECT_EQ(FindCutScene(3, 0), nullptr);
  EXPECT_EQ(FindCutScene(0, 5), nullptr);
}

}  // namespace
