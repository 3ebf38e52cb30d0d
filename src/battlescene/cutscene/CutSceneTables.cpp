/*
 * Holds the cut scenes as data: for each sprite its image, tag, z order, start state and a flat
 * list of steps. A group such as together(n) or sequence(n) takes the n entries after it, and a
 * nested group counts as one of them, so adding a step inside a group means raising its count.
 * Offsets start from the node's centre, and durations are those at speed 1. FindCutScene builds
 * the command scenes once and hands out pointers to them; the title, turn banner and unit flash
 * have accessors of their own that build on first use.
 */
#include "battlescene/cutscene/CutSceneTables.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using namespace cut;

// Attack 4 uses it as well. Sprites sharing a tag cannot be told apart by getChildByTag; runScene
// keeps pointers to them instead.
constexpr int kTag = 1101;  // every defence and support sprite, and the turn banner's pieces

// The starting states the tables use most.
constexpr CutSpriteStart hidden() { return {.opacity = 0}; }
// Opacity 0 in these helpers lets the first fadeIn rise from nothing; steps before it still move
// or scale the unseen sprite.
constexpr CutSpriteStart hiddenAt(float x, float y) { return {.x = x, .y = y, .opacity = 0}; }
constexpr CutSpriteStart hiddenScaled(float scale) {
  return {.scaleX = scale, .scaleY = scale, .opacity = 0};
}
constexpr CutSpriteStart hiddenAtScaled(float x, float y, float scale) {
  return {.x = x, .y = y, .scaleX = scale, .scaleY = scale, .opacity = 0};
}

// One shot piece of Attack 0: wait → fade to 255 → move by the first offset → [the final move,
// unscaled, & fade to 0].
struct ShotPiece {
  int tag;
  float rotation;
  float x, y;
  float wait, fade;
  float moveX, moveY, moveSeconds;
};

// Twelve pairs, one shot on the left at rotation 51 and one on the right at 41. Waits fall from
// 1.3 to 0.2 s, so the pairs fire in reverse order of the list: tags 1130 and 1131 first, 1108 and
// 1109 last.
constexpr std::array<ShotPiece, 24> kAttack0Shots{{
    {1108, 51, -76, -14, 1.3f, 0.04f, 48, -74, 0.12f},
    {1109, 41, 120, 36, 1.3f, 0.04f, 105, -96, 0.12f},
    {1110, 51, -74, -14, 1.2f, 0.04f, 48, -70, 0.15f},
    {1111, 41, 131, 35, 1.2f, 0.04f, 105, -85, 0.15f},
    {1112, 51, -68, -14, 1.1f, 0.06f, 48, -72, 0.15f},
    {1113, 41, 139, 36, 1.1f, 0.06f, 106, -96, 0.15f},
    {1114, 51, -68, -14, 1.0f, 0.06f, 48, -74, 0.15f},
    {1115, 41, 139, 36, 1.0f, 0.06f, 106, -96, 0.12f},
    {1116, 51, -76, -14, 0.9f, 0.04f, 48, -80, 0.12f},
    {1117, 41, 120, 35, 0.9f, 0.04f, 109, -84, 0.12f},
    {1118, 51, -85, -14, 0.8f, 0.04f, 48, -70, 0.12f},
    {1119, 41, 125, 35, 0.8f, 0.04f, 105, -95, 0.12f},
    {1120, 51, -70, -14, 0.7f, 0.04f, 80, -104, 0.15f},
    {1121, 41, 139, 35, 0.7f, 0.04f, 106, -95, 0.15f},
    {1122, 51, -73, -14, 0.6f, 0.06f, 48, -74, 0.15f},
    {1123, 41, 119, 35, 0.6f, 0.06f, 105, -95, 0.15f},
    {1124, 51, -76, -14, 0.5f, 0.04f, 48, -74, 0.12f},
    {1125, 41, 120, 35, 0.5f, 0.04f, 95, -92, 0.12f},
    {1126, 51, -74, -14, 0.4f, 0.04f, 49, -74, 0.12f},
    {1127, 41, 131, 35, 0.4f, 0.04f, 87, -95, 0.12f},
    {1128, 51, -68, -14, 0.3f, 0.04f, 48, -74, 0.12f},
    {1129, 41, 139, 35, 0.3f, 0.04f, 106, -95, 0.12f},
    {1130, 51, -68, -14, 0.2f, 0.04f, 48, -76, 0.15f},
    {1131, 41, 139, 35, 0.2f, 0.04f, 106, -95, 0.15f},
}};

// The tables below keep each sprite's timeline on its own lines, one group after another.
// clang-format off
CutScene attack0() {
  // These three timelines each add up to 1.8 s, so a longer step has to be balanced by a shorter
  // one to keep the common end. The turns of both objects, 0.5 + 0.5 + 1 - 2, return to 0.
  CutScene scene{
      {"bg", 1101, 0, {.x = -640, .opacity = 0},
       {together(2), fadeIn(0.2f), toCentre(0.2f), wait(1.4f), fadeOut(0.2f)}},
      {"object_00", 1102, 0, {.x = -100, .y = 100, .scaleX = 0.8f, .scaleY = 0.8f},
       {together(3), fadeIn(0.2f), scaleTo(1, 0.2f), toCentre(0.2f),
        together(2), moveTo(5, 0, 0.2f), rotateBy(0.5f, 0.2f),
        together(2), toCentre(0.1f), rotateBy(0.5f, 0.1f),
        together(2), moveTo(5, 0, 0.4f), rotateBy(1, 0.4f),
        toCentre(0.3f),
        rotateBy(-2, 0.4f),
        together(3), moveTo(50, -50, 0.2f), scaleTo(1.2f, 0.2f), fadeOut(0.2f)}},
      {"object_01", 1103, 0, {.x = -100, .y = 100, .scaleX = 0.8f, .scaleY = 0.8f, .opacity = 0},
       {together(2), scaleTo(1, 0.2f), toCentre(0.2f),
        together(3), fadeIn(0.2f), moveTo(5, 0, 0.2f), rotateBy(0.5f, 0.2f),
        together(3), fadeOut(0.1f), toCentre(0.1f), rotateBy(0.5f, 0.1f),
        together(2), fadeIn(0.2f), moveTo(-3, 0, 0.2f),
        together(3), moveTo(5, 0, 0.2f), fadeOut(0.2f), rotateBy(1, 0.2f),
        together(2), moveTo(-3, 0, 0.1f), fadeIn(0.1f),
        together(2), toCentre(0.2f), fadeOut(0.2f),
        fadeIn(0.2f),
        together(2), fadeOut(0.2f), rotateBy(-2, 0.2f),
        together(2), moveTo(50, -50, 0.2f), scaleTo(1.2f, 0.2f)}},
  };
  for (size_t i = 0; i < kAttack0Shots.size(); ++i) {
    const ShotPiece& p = kAttack0Shots[i];
    const float last = i % 2 == 0 ? 35.0f : 50.0f;  // pieces 1, 3, ... and 2, 4, ...
    // The last move keeps its 35 or 50 at half quality, where a first move of (48, -74) shrinks to
    // (24, -37). Shot 1108 is gone after 1.3 + 0.04 + 0.12 + 0.08 = 1.54 s.
    scene.push_back({"fire_00", p.tag, 0,
                     {.x = p.x, .y = p.y, .rotation = p.rotation, .opacity = 0},
                     {wait(p.wait), fadeTo(255, p.fade), moveBy(p.moveX, p.moveY, p.moveSeconds),
                      together(2), moveBy(last, -last, 0.08f).Unscaled(), fadeTo(0, 0.08f)}});
  }
  return scene;
}

// Every sprite ends at 1.8 s; object_01 takes 0.2 + 0.3 + 1.1 + 0.2. The two fire_00 copies start
// 640 left and 1920 right of the centre and arrive together after 0.5 s, below the objects because
// of their z of 1.
CutScene attack1() {
  return {
      {"bg", 1101, 0, hidden(), {fadeIn(0.3f), wait(1.2f), fadeOut(0.3f)}},
      {"object_00", 1102, 2, hiddenScaled(1.5f),
       {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), wait(1.4f), fadeTo(0, 0.2f)}},
      {"object_01", 1103, 3, hiddenAtScaled(0, -80, 2),
       {wait(0.2f), together(2), fadeIn(0.3f), scaleTo(1, 0.3f), wait(1.1f), fadeOut(0.2f)}},
      {"fire_00", 1108, 1, {.x = -640, .y = 20},
       {moveTo(0, 20, 0.5f), wait(1.1f), fadeOut(0.2f)}},
      {"fire_00", 1109, 1, {.x = 1920, .y = -20},
       {moveTo(0, -20, 0.5f), wait(1.1f), fadeOut(0.2f)}},
  };
}

// The objects come in 0.1 s apart and their holds shrink by the same 0.1, so they fade out
// together at 1.8 s. weapon_00 kicks back by 4 at 0.3 and 1.0 s, the moments when the first
// fire_00 reaches full opacity.
CutScene attack2() {
  return {
      {"bg", 1101, 0, hidden(), {fadeIn(0.2f), wait(1.4f), fadeOut(0.2f)}},
      {"object_00", 1102, 0, hidden(), {wait(0.2f), fadeIn(0.1f), wait(1.3f), fadeOut(0.2f)}},
      {"object_01", 1103, 0, hidden(), {wait(0.3f), fadeIn(0.1f), wait(1.2f), fadeOut(0.2f)}},
      {"object_02", 1104, 0, hidden(), {wait(0.4f), fadeIn(0.1f), wait(1.1f), fadeOut(0.2f)}},
      {"weapon_00", 1105, 0, hidden(),
       {wait(0.2f), fadeIn(0.1f), moveTo(-4, 0, 0.2f), toCentre(0.5f), moveTo(-4, 0, 0.1f),
        toCentre(0.3f), wait(0.2f), fadeOut(0.2f)}},
      {"weapon_01", 1106, 0, hidden(),
       {wait(0.3f), fadeIn(0.1f), wait(0.1f), moveTo(-1, 0, 0.2f), toCentre(0.3f),
        moveTo(-1, 0, 0.2f), toCentre(0.3f), wait(0.1f), fadeOut(0.2f)}},
      {"weapon_02", 1107, 0, hidden(),
       {wait(0.4f), fadeIn(0.1f), wait(0.2f), moveTo(-1, 0, 0.3f), toCentre(0.1f),
        moveTo(-1, 0, 0.2f), toCentre(0.1f), wait(0.2f), fadeOut(0.2f)}},
      {"fire_00", 1108, 0, hiddenAt(4, 142),
       {wait(0.2f), fadeIn(0.1f), fadeOut(0.2f), wait(0.4f), fadeIn(0.1f), fadeOut(0.3f)}},
      {"fire_00", 1109, 0, hiddenAt(332, 172),
       {wait(0.3f), fadeIn(0.1f), fadeOut(0.2f), wait(0.4f), fadeIn(0.1f), fadeOut(0.2f)}},
      {"fire_00", 1110, 0, hiddenAt(572, 191),
       {wait(0.4f), fadeIn(0.1f), fadeOut(0.2f), wait(0.4f), fadeIn(0.1f), fadeOut(0.2f)}},
  };
}

// Attack 3's flying sparks: wait → fade in 0.03 → [scale to 1 & move & fade out].
CutSprite attack3Spark(float x, float y, float waitSeconds, float toX, float toY) {
  // A group lasts as long as its longest member, here the 0.2 s move and fade. A spark thus takes
  // 0.23 s after its wait; the one waiting 1.5 is done at 1.73 s.
  return {"fire_01", 0, 0, hiddenAtScaled(x, y, 0.2f),
          {wait(waitSeconds), fadeIn(0.03f), together(3), scaleTo(1, 0.18f),
           moveTo(toX, toY, 0.2f), fadeOut(0.2f)}};
}

// object_00 and both weapons slide from x 40 to the centre in the same 0.6 s, so they move as one.
// The weapons' moveBy steps then come in pairs of -2 and 2, which bring them back to the centre
// each time.
CutScene attack3() {
  return {
      {"bg", 1101, 0, hiddenScaled(1.2f),
       {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), wait(1.4f), fadeOut(0.2f)}},
      {"object_00", 1102, 0, hiddenAt(40, 0),
       {together(2), fadeIn(0.6f), toCentre(0.6f), wait(1), fadeOut(0.2f)}},
      {"weapon_00", 1105, 0, hiddenAt(40, 0),
       {together(2), fadeIn(0.6f), toCentre(0.6f), wait(0.1f), moveBy(-2, 0, 0.1f),
        moveBy(2, 0, 0.2f), wait(0.1f), moveBy(-2, 0, 0.1f), moveBy(2, 0, 0.2f), wait(0.1f),
        fadeOut(0.2f)}},
      {"weapon_01", 1106, 0, hiddenAt(40, 0),
       {together(2), fadeIn(0.6f), toCentre(0.6f), wait(0.2f), moveBy(-2, 0, 0.1f),
        moveBy(2, 0, 0.1f), wait(0.45f), moveBy(-2, 0, 0.05f), moveBy(2, 0, 0.1f),
        fadeTo(0, 0.2f)}},
      {"fire_00", 1108, 0, hiddenAt(-152, 33),
       {wait(0.6f), fadeIn(0.2f), fadeOut(0.2f), wait(0.1f), fadeIn(0.2f), fadeOut(0.2f)}},
      {"fire_00", 1109, 0, hiddenAt(56, 42),
       {wait(0.7f), fadeIn(0.2f), fadeOut(0.1f), wait(0.4f), fadeIn(0.1f), fadeOut(0.1f)}},
      attack3Spark(-192, 20, 0.7f, -110, 80),
      attack3Spark(-142, 20, 1.2f, -60, 80),
      attack3Spark(30, 36, 0.8f, 82, 66),
      attack3Spark(50, 36, 1.5f, 102, 66),
  };
}

// Attack 4's three slashes: wait → [fade in & scale to 1] → [fade out & scale to (1.2, 1)].
CutSprite attack4Slash(CutSpriteStart start, float waitSeconds, float in, float out) {
  // start is a copy: the caller's position and rotation are kept, while scale and opacity are
  // overwritten.
  start.scaleX = 0.5f;
  start.scaleY = 0.9f;
  start.opacity = 0;
  return {"object_06", kTag, 0, start,
          {wait(waitSeconds), together(2), fadeIn(in), scaleTo(1, in), together(2), fadeOut(out),
           scaleTo(1.2f, 1, out)}};
}

// Attack 4's drifting pieces: [move & scale to 1 in 1.8 & (fade in 0.4 → wait 1.2 → fade out)].
CutSprite attack4Drift(const char* image, float x, float y, float toX, float toY) {
  // The third member is the whole sequence, whose 0.4 + 1.2 + 0.2 s match the 1.8 s of the move
  // and the scale. Without sequence(3), only the fadeIn would run beside them and the wait would
  // begin after 1.8 s.
  return {image, kTag, 0, hiddenAtScaled(x, y, 0.8f),
          {together(3), moveTo(toX, toY, 1.8f), scaleTo(1, 1.8f), sequence(3), fadeIn(0.4f),
           wait(1.2f), fadeOut(0.2f)}};
}

CutScene attack4() {
  return {
      {"object_00", kTag, 0, {.scaleX = 1.5f, .opacity = 0},
       {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), wait(1.4f), together(2), fadeOut(0.2f),
        scaleTo(1.5f, 1, 0.2f)}},
      {"object_04", kTag, 0, {.scaleX = 1.04f, .opacity = 0},
       {together(2), fadeIn(0.1f), scaleTo(1.1f, 1, 0.3f), together(2), scaleTo(1.2f, 1, 1.1f),
        sequence(2), wait(0.5f), fadeOut(0.6f)}},
      {"object_04", kTag, 0, {.scaleX = 1.04f, .opacity = 0},
       {together(2), moveTo(-40, 0, 1.9f), sequence(3), together(2), fadeIn(1.1f),
        scaleTo(1.1f, 1, 1.4f), wait(0.2f), fadeOut(0.3f)}},
      attack4Slash({.x = -45, .y = -91}, 0.6f, 0.2f, 0.3f),
      attack4Slash({.x = -261, .y = -90, .rotation = -16.8f}, 0.8f, 0.2f, 0.3f),
      attack4Slash({.x = 225, .y = -76, .rotation = 22}, 1.2f, 0.3f, 0.2f),
      attack4Drift("object_01", 140, -140, 327, -42),
      attack4Drift("object_02", -250, -60, -116, 54),
      attack4Drift("object_03", -34, -20, 140, 120),
      {"object_05", kTag, 0, hiddenAt(-80, -80),
       {wait(0.4f), together(2), moveTo(-120, -227, 0.5f), fadeOut(0.2f)}},
      {"object_05", kTag, 0, {.y = -22, .unscaledY = true, .opacity = 0},
       {wait(1.2f), together(2), moveTo(-40, -122, 0.3f), fadeOut(0.3f)}},
  };
}

CutSprite own(const char* image, CutSpriteStart start, std::vector<CutStep> steps) {
  return {image, kTag, 0, start, std::move(steps)};
}

CutScene defence0() {
  // The scale steps of sprites 2 to 5 keep their length at every play speed.
  auto appear = [](float waitSeconds, float in, float hold, float endScale, float out) {
    // The group ends with its longer member, so above speed 1 the fixed scale holds up what
    // follows. For object_04 at speed 2 that makes 0.3 + 0.4 + 0.3 + 0.1 = 1.1 s, where dividing
    // all steps would give 0.9.
    return std::vector<CutStep>{wait(waitSeconds), together(2), scaleTo(1, in).Fixed(),
                                fadeIn(in),        wait(hold),  together(2),
                                scaleTo(endScale, out),         fadeOut(out)};
  };
  return {
      own("object_00", {.scaleX = 1.5f, .opacity = 0},
          {together(2), scaleTo(1, 0.2f), fadeIn(0.2f), wait(1.3f), together(2),
           scaleTo(1.5f, 1, 0.3f), fadeOut(0.3f)}),
      own("object_01", hidden(), appear(0.2f, 0.2f, 1.1f, 1.1f, 0.3f)),
      own("object_02", hidden(), appear(0.4f, 0.2f, 0.9f, 1.1f, 0.3f)),
      own("object_03", hidden(), appear(0.5f, 0.3f, 0.7f, 1.1f, 0.3f)),
      own("object_04", hiddenScaled(2), appear(0.6f, 0.4f, 0.6f, 1, 0.2f)),
  };
}

CutScene defence1() {
  // toCentre names an end and not a distance, which lets one timeline serve the sprites starting
  // at 200 and at -200. It lasts 0.5 + 1 + 0.3 = 1.8 s.
  const std::vector<CutStep> slideIn{together(2), toCentre(0.5f), fadeIn(0.5f), wait(1),
                                     fadeOut(0.3f)};
  return {
      own("object_00", hiddenScaled(1.2f),
          {together(2), scaleTo(1, 0.5f), fadeIn(0.5f), wait(1), fadeOut(0.3f)}),
      own("object_01", hiddenAt(200, 0), slideIn),
      own("object_02", hiddenAt(-200, 0), slideIn),
      own("object_03", hiddenAtScaled(0, -100, 1.5f),
          {wait(0.2f), together(3), scaleTo(1, 0.3f), toCentre(0.3f), fadeIn(0.3f), wait(1),
           fadeOut(0.3f)}),
      own("object_04", hidden(), {wait(0.7f), fadeIn(0.3f), fadeOut(0.3f)}),
  };
}

CutScene defence2() {
  // A streak crossing to x while it fades out, after an optional wait.
  auto streak = [](float fromX, int opacity, float waitSeconds, float toX, float seconds) {
    std::vector<CutStep> steps;
    if (waitSeconds > 0) steps.push_back(wait(waitSeconds));
    steps.insert(steps.end(), {together(2), moveTo(toX, 0, seconds), fadeOut(seconds)});
    // An opacity of -1 makes PlaceCutSprite leave the sprite's opacity as it is.
    return own("object_02", {.x = fromX, .opacity = opacity}, std::move(steps));
  };
  // Streaks of a wave share their start but differ in end and time, so they spread out: one goes
  // from -700 to 700 in 0.2 s, another to -80 in 0.7 s. The return wave sets off at 0.9 s, and its
  // slowest streak ends at 1.8 s with object_00.
  return {
      own("object_00", hidden(), {fadeIn(0.2f), wait(1.3f), fadeOut(0.3f)}),
      streak(-700, -1, 0, 700, 0.2f),
      streak(-700, -1, 0, 320, 0.5f),
      streak(-700, -1, 0, -80, 0.7f),
      streak(-700, 0, 0, 700, 1),
      own("object_01", {.x = -100, .scaleX = 0.8f, .scaleY = 0.8f},
          {together(3), scaleTo(1, 0.5f), toCentre(0.5f), fadeIn(0.5f), fadeOut(0.6f),
           fadeIn(0.4f), fadeOut(0.3f)}),
      streak(700, -1, 0.9f, -700, 0.6f),
      streak(700, -1, 0.9f, 80, 0.3f),
      streak(700, -1, 0.9f, -240, 0.7f),
      streak(700, -1, 0.9f, -40, 0.9f),
  };
}

CutScene defence3() {
  auto pulse = [](float waitSeconds, float in, float out) {
    return own("object_04", hiddenAtScaled(0, 76, 0.2f),
               {wait(waitSeconds), together(2), fadeIn(in), scaleTo(1, in), together(2),
                fadeOut(out), scaleTo(2, out)});
  };
  // object_01 and object_03 come from opposite sides, stay 1 s at the centre and go on in the same
  // direction to 640 and -640. The pulses form two pairs 0.8 s apart, at 0.3 and 0.5, then 1.1 and
  // 1.3; the last ends at 1.8 s.
  return {
      own("object_00", hiddenScaled(0.9f),
          {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), wait(1.3f), fadeOut(0.3f)}),
      own("object_01", hiddenAt(-1280, 0),
          {together(2), fadeIn(0.5f), toCentre(0.5f), wait(1), together(2), fadeOut(0.3f),
           moveTo(640, 0, 0.3f)}),
      own("object_02", hidden(), {wait(0.4f), fadeIn(0.1f), wait(1), fadeOut(0.3f)}),
      own("object_03", hiddenAt(1280, 0),
          {together(2), fadeIn(0.5f), toCentre(0.5f), wait(1), together(2), fadeOut(0.3f),
           moveTo(-640, 0, 0.3f)}),
      pulse(0.3f, 0.2f, 0.3f),
      pulse(0.5f, 0.3f, 0.2f),
      pulse(1.1f, 0.2f, 0.3f),
      pulse(1.3f, 0.3f, 0.2f),
  };
}

CutScene defence4() {
  // [move in 1.8 & (the rest)]: the drift every sprite has under its own timeline.
  auto drift = [](float toX, float toY, std::vector<CutStep> rest) {
    // together(2) takes the move and one more member, so rest has to open with a group that covers
    // all of it; a loose second step would start only after the 1.8 s move.
    std::vector<CutStep> steps{together(2), moveTo(toX, toY, 1.8f)};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
  };
  // These 0.8 s end before the drift does, so the sprites finish their move unseen.
  const std::vector<CutStep> blink{sequence(3), fadeIn(0.2f), wait(0.3f), fadeOut(0.3f)};
  // The last three fill the 1.8 s. In object_05 the turns of 0.5 + 0.2 + 0.7 run beside a 0.7 s
  // fadeIn, then 0.1 and 0.3 follow: 1.4 + 0.4 = 1.8.
  return {
      own("object_00", hiddenAtScaled(100, 0, 1.32f), drift(-100, 0, blink)),
      own("object_01", hiddenAt(-20, 60), drift(120, 82, blink)),
      own("object_02", hiddenAt(-344, 28), drift(-258, 40, blink)),
      own("object_03", hiddenAt(-138, 0),
          drift(-160, -38,
                {sequence(5), together(2), fadeIn(0.2f), rotateTo(2, 0.2f), wait(0.5f),
                 rotateTo(-2, 0.6f), rotateTo(-1, 0.2f), together(2), fadeOut(0.3f),
                 rotateTo(0, 0.3f)})),
      own("object_04", hiddenAt(158, 30),
          drift(152, -38,
                {sequence(4), fadeIn(0.7f), rotateTo(-2, 0.3f), wait(0.5f), together(2),
                 fadeOut(0.3f), rotateTo(0, 0.3f)})),
      own("object_05", hiddenAt(10, 110),
          drift(-10, -4,
                {sequence(3), together(2), fadeIn(0.7f), sequence(3), rotateTo(2, 0.5f),
                 rotateTo(1.5f, 0.2f), rotateTo(0, 0.7f), wait(0.1f), fadeOut(0.3f)})),
  };
}

CutScene support0() {
  // object_01 to object_03 share the point (50, 28) and only turn, scale and fade there. In
  // object_03 the together(2) takes the scale and the turn to 45, so the fadeIn runs after them
  // and the timeline lasts 1.5 s.
  return {
      own("object_00", hiddenScaled(1.2f),
          {together(2), fadeIn(0.3f), scaleTo(1, 0.3f), wait(1.2f), fadeOut(0.3f)}),
      own("object_01", hiddenAt(50, 28),
          {wait(0.3f), fadeIn(0.2f), together(2), fadeOut(0.2f), rotateTo(10, 0.2f), wait(0.2f),
           together(2), fadeOut(0.3f), rotateTo(4, 0.3f)}),
      own("object_02", hiddenAt(50, 28),
          {wait(0.5f), fadeIn(0.1f), together(3), scaleTo(1.2f, 0.3f), fadeOut(0.3f),
           rotateTo(-4, 0.3f), scaleTo(1, 0.1f), together(2), fadeIn(0.1f), rotateTo(-3, 0.1f),
           together(2), fadeOut(0.3f), rotateTo(0, 0.3f)}),
      own("object_03", hiddenAt(50, 28),
          {wait(0.5f), fadeIn(0.2f), together(3), scaleTo(1.2f, 0.3f), fadeOut(0.3f),
           rotateTo(2, 0.3f), together(2), scaleTo(1, 0.1f), rotateTo(45, 0.1f), fadeIn(0.1f),
           together(3), scaleTo(1.2f, 0.3f), fadeOut(0.3f), rotateTo(42, 0.3f)}),
  };
}

CutScene support1() {
  auto flash = [](const char* image, float waitSeconds) {
    return own(image, hidden(), {wait(waitSeconds), fadeIn(0.2f), fadeOut(0.2f)});
  };
  // The wait and fade-out of object_00 are fixed, so speed shortens only its 0.2 s fadeIn: it
  // lasts 1.4 s at speed 1 and 1.3 s at speed 2, while object_04 goes from 1.5 to 0.75 s.
  return {
      own("object_00", hidden(), {fadeIn(0.2f), wait(0.9f).Fixed(), fadeOut(0.3f).Fixed()}),
      flash("object_01", 0.7f),
      flash("object_02", 0.9f),
      flash("object_03", 1),
      own("object_04", hiddenScaled(0.8f),
          {wait(0.2f), together(2), fadeIn(0.5f), scaleTo(1, 0.5f), wait(0.6f), together(2),
           fadeOut(0.2f), scaleTo(1.5f, 0.2f)}),
  };
}

CutScene support2() {
  const std::vector<CutStep> flash{wait(0.7f), fadeIn(0.3f), fadeOut(0.3f)};
  // object_00 starts with a vertical scale of 0 and opens from a flat line. object_02 keeps one
  // direction, from -20 to the centre and on to 20.
  return {
      own("object_00", {.scaleY = 0, .opacity = 0},
          {together(2), fadeIn(0.2f), scaleTo(1, 1, 0.2f), wait(1.3f), together(2),
           fadeOut(0.3f), scaleTo(1, 0.5f, 0.3f)}),
      own("object_01", hidden(), flash),
      own("object_02", hiddenAt(-20, 0),
          {wait(0.2f), together(2), fadeIn(0.5f), toCentre(0.5f), wait(0.4f), together(2),
           fadeOut(0.4f), moveTo(20, 0, 0.4f)}),
      own("object_03", hidden(), flash),
  };
}

CutScene support3() {
  auto glow = [](const char* image, float x, float y, float waitSeconds, float in, float hold) {
    // Later glows have shorter fades or holds, so the three end together at 1.8 s: 0.6 + 0.4 + 0.5
    // + 0.3 for the first, 1 + 0.2 + 0.3 + 0.3 for the last.
    return own(image, hiddenAt(x, y),
               {wait(waitSeconds), fadeIn(in), wait(hold), fadeOut(0.3f)});
  };
  auto settle = [](const char* image, float x, float y, float toX, float toY) {
    return own(image, hiddenAtScaled(x, y, 1.2f),
               {wait(0.2f), together(3), fadeIn(0.3f), scaleTo(1, 0.3f), moveTo(toX, toY, 0.3f),
                wait(1), fadeOut(0.3f)});
  };
  return {
      own("object_00", hiddenScaled(1.5f),
          {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), wait(1.3f), fadeOut(0.3f)}),
      glow("object_01", 46, -5, 0.6f, 0.4f, 0.5f),
      glow("object_02", -5, 43, 0.8f, 0.2f, 0.5f),
      glow("object_03", -5, 95, 1, 0.2f, 0.3f),
      settle("object_04", -73, -67, -34, -22),
      settle("object_05", -136, 14, -97, 34),
      settle("object_06", -146, 116, -88, 116),
  };
}

CutScene support4() {
  // In object_00 and object_04 a slow last scale runs beside sequence(2), so they keep growing
  // while they hold and fade: 1.6 s against 1.3 + 0.3, and 1.4 against 1.1 + 0.3. UnscaledY spares
  // just y: at half quality x -182 becomes -91 and y stays 18.
  return {
      own("object_00", {.scaleY = 2, .opacity = 0},
          {together(2), fadeIn(0.2f), scaleTo(1, 0.2f), together(2), sequence(2), wait(1.3f),
           fadeOut(0.3f), scaleTo(1.1f, 1, 1.6f)}),
      own("object_01", hiddenAtScaled(-82, 138, 0.5f),
          {together(3), fadeIn(0.5f), scaleTo(1, 0.5f), moveTo(-182, 38, 0.5f),
           moveTo(-182, 22, 1), together(2), fadeOut(0.3f),
           moveTo(-182, 18, 0.3f).UnscaledY()}),
      own("object_02", hiddenAtScaled(68, 143, 0.5f),
          {together(3), fadeIn(0.5f), scaleTo(1, 0.5f), moveTo(168, 43, 0.5f),
           moveTo(168, 27, 1), together(2), fadeOut(0.3f), moveTo(168, 23, 0.3f).UnscaledY()}),
      own("object_03", hiddenAtScaled(-2, 60, 0.5f),
          {together(3), fadeIn(0.5f), scaleTo(1, 0.5f), moveTo(-2, 10, 0.5f), moveTo(-2, -6, 1),
           together(2), fadeOut(0.3f), moveTo(-2, -10, 0.3f)}),
      own("object_04", {.scaleX = 0.8f, .opacity = 0},
          {together(2), fadeIn(0.4f), scaleTo(1, 0.4f), together(2), scaleTo(1.2f, 1, 1.4f),
           sequence(2), wait(1.1f), fadeOut(0.3f)}),
  };
}

}  // namespace

// The row is the command type and the column the index, so (1, 3) gives defence3. Returns null for
// a type above 2 or an index above 4; the caller does not own the result.
const CutScene* FindCutScene(uint8_t type, uint8_t index) {
  using Maker = CutScene (*)();
  static const std::array<std::array<Maker, 5>, 3> kMakers{{
      {attack0, attack1, attack2, attack3, attack4},
      {defence0, defence1, defence2, defence3, defence4},
      {support0, support1, support2, support3, support4},
  }};
  // The first call builds the whole table, whatever it asks for. The table is const and static, so
  // pointers into it stay valid until the program's statics are destroyed.
  static const auto kScenes = [] {
    std::array<std::array<CutScene, 5>, 3> scenes;
    for (size_t t = 0; t < 3; ++t) {
      for (size_t i = 0; i < 5; ++i) scenes[t][i] = kMakers[t][i]();
    }
    return scenes;
  }();
  if (type >= 3 || index >= 5) return nullptr;
  return &kScenes[type][index];
}

const std::vector<CutStep>& TitleBannerSteps() {
  // Expects the title at scale 2 and opacity 0, as GenerateTitle leaves it. With three arguments
  // scaleTo sets the axes apart, x to 0 and y to 0.9 in 0.2 s; with two it takes both to 0 in 0.3
  // s. Because 0.6 s are fixed, the call comes after 1.8 s at speed 1 and 1.2 s at speed 2.
  static const std::vector<CutStep> kSteps{
      together(2), scaleTo(1, 0.2f), fadeIn(0.2f), wait(0.3f), scaleTo(0, 0.9f, 0.2f),
      scaleTo(1, 0.2f), wait(0.6f).Fixed(), together(2), scaleTo(0, 0.3f), fadeOut(0.3f),
      call()};
  return kSteps;
}

const CutScene& TurnBannerPieces(bool enemy) {
  // sweepX is the start of piece 3, which crosses to the middle as it fades, from the left for the
  // player and from the right for the enemy; the other pieces stay in place. The digits end up in
  // the frame name between the caller's prefix and suffix.
  auto pieces = [](float sweepX) {
    const CutSpriteStart start{.y = -210, .opacity = 0};
    return CutScene{
        {"1", kTag, 0, start, {fadeIn(0.2f), wait(1.4f), fadeOut(0.2f)}},
        {"2", kTag, 0, start,
         {fadeIn(0.3f), fadeOut(0.3f), wait(0.4f), fadeIn(0.3f), fadeOut(0.3f)}},
        {"3", kTag, 0, {.x = sweepX, .y = -210, .opacity = 0},
         {fadeIn(0.2f), together(2), fadeOut(1.6f), moveTo(0, -210, 1.6f)}},
        {"4", kTag, 0, start, {fadeIn(0.2f), wait(1.4f), fadeOut(0.2f)}},
    };
  };
  static const CutScene kPlayer = pieces(-660);
  static const CutScene kEnemy = pieces(660);
  return enemy ? kEnemy : kPlayer;
}

const std::vector<CutStep>& UnitFlashSteps() {
  // Picks up from scale 2 and opacity 0, set by GenerateCutScene, and shrinks to 1.2 and then 1.
  // It lasts 0.1 + 0.1 + 0.4 + 0.2 = 0.8 s at speed 1.
  static const std::vector<CutStep> kSteps{together(2), fadeIn(0.1f), scaleTo(1.2f, 0.1f),
                                           scaleTo(1, 0.1f), wait(0.4f), fadeOut(0.2f)};
  return kSteps;
}
// clang-format on
