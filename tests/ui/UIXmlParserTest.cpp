/*
 * Writes small layout files, lets the parser build node trees from them on a layer, and checks the
 * outcome by tag lookup, by a text dump of the whole tree and by the log. A layout has a head,
 * which places the layer and names the sprite sheets, and a body, whose elements become child
 * nodes tagged with their uid. The head is applied before the body is built, so images in the body
 * can rely on its sheets. The UIXmlValues tests at the end of the chain call the word, number and
 * boolean readers directly, without a layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "LayoutFixture.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/NodeDump.h"
#include "ui/ModalLayer.h"
#include "ui/UIXmlParser.h"
#include "ui/UIXmlValues.h"

namespace {

using test_support::LayoutAttributes;
using test_support::layoutFile;
using test_support::layoutHead;
using test_support::layoutWidget;
using test_support::XmlElement;

// The children are taken by value, so one element, such as textButton further down, can be put
// into several parents.
XmlElement w(const std::string& kind, const LayoutAttributes& attributes,
             std::vector<XmlElement> children = {}) {
  return layoutWidget(kind, attributes, std::move(children));
}

// Body images are found by frame name, so a layout that uses them needs this sheet in its head. No
// x or y is given, which leaves the layer at (0, 0).
XmlElement sheetHead() { return layoutHead({{"anchorx", "0"}, {"anchory", "0"}}, {{"ui/layout.plist"}}); }

// A layout with every element kind, a group with a child, an unknown element, a comment, an
// unregistered control id and a missing UI string.
std::string everyKindLayout() {
  // Half of 1280 × 720 puts this layer at (640, 360) in the dump. Its depth of 1 moves it behind
  // the siblings that give no depth, although it is written first.
  XmlElement body = w("layer", {{"uid", "100"}, {"x", "50"}, {"y", "50"}, {"width", "400"},
                                {"height", "300"}, {"red", "10"}, {"green", "20"}, {"blue", "30"},
                                {"alpha", "200"}, {"depth", "1"}},
                      {w("image", {{"uid", "101"}, {"src", "img.png"}, {"x", "10"}, {"y", "10"}}),
                       w("image9grid", {{"uid", "102"}, {"src", "nine.png"}, {"width", "60"}, {"height", "40"}}),
                       w("anisprite", {{"uid", "103"}, {"src", "badge"}, {"x", "100"}, {"y", "100"}}),
                       w("label", {{"uid", "104"}, {"textid", "1"}, {"fontsize", "20"},
                                   {"alignh", "right"}, {"alignv", "bottom"}, {"shadow", "yes"},
                                   {"width", "80"}, {"height", "30"}}),
                       w("label", {{"uid", "105"}, {"type", "1"}, {"textid", "1"}, {"fontsize", "15"}}),
                       w("label", {{"uid", "106"}, {"textid", "99"}}),
                       w("edit", {{"uid", "107"}, {"src", "field.png"}, {"width", "120"},
                                  {"height", "30"}, {"textid", "2"}, {"maxcharecters", "8"},
                                  {"inputmode", "numeric"}, {"password", "TRUE"}}),
                       w("gaugebar", {{"uid", "108"}, {"src", "bar"}, {"width", "400"},
                                      {"height", "40"}, {"min", "10"}, {"max", "90"}}),
                       w("gaugebar", {{"uid", "109"}, {"src", "bar"}, {"type", "numeric"}})});
  // Laid out in a row, the items are 104 apart in the dump, at 196, 300 and 404: a width of 100
  // plus the padding of 4.
  XmlElement menu = w("menu", {{"uid", "200"}, {"x", "50"}, {"y", "20"}, {"width", "600"},
                               {"height", "100"}, {"align", "horizontal"}, {"column", "3"},
                               {"padding", "4"}, {"event", "8"}, {"snd_up", "3"}},
                      {w("button", {{"uid", "4"}, {"type", "image"}, {"src", "btn"},
                                    {"textid", "1"}, {"event", "7"}, {"fontsize", "18"}, {"snd_up", "5"}}),
                       w("button", {{"uid", "5"}, {"textid", "1"}, {"event", "9"},
                                    {"width", "100"}, {"height", "40"}}),
                       w("toggle", {{"uid", "6"}, {"event", "7"}},
                         {w("button", {{"uid", "1"}, {"textid", "99"}}),
                          w("button", {{"uid", "2"}, {"type", "image"}, {"src", "btn"}})})});
  XmlElement group = w("group", {{"uid", "300"}}, {w("image", {{"uid", "301"}, {"src", "img.png"}})});
  // Raw text puts a node that is not an element into the group, which the parser has to get past
  // as well.
  group.raw = "<!-- inside a group -->";
  // The dump does not follow this order: elements without a depth come first as written, then uid
  // 100 with depth 1, then the modal layer with depth 5.
  return layoutFile(
      sheetHead(),
      {body, menu, group, w("modallayer", {{"uid", "400"}, {"alpha", "100"}, {"snd_open", "4"}, {"depth", "5"}}),
       w("movinglayer", {{"uid", "500"}, {"width", "100"}, {"height", "20"},
                         {"movingdirection", "2"}, {"movinggap", "2"}, {"padding", "1"}}),
       w("scrollview", {{"uid", "600"}, {"width", "200"}, {"height", "100"}, {"align", "horizontal"}},
         {w("image", {{"uid", "601"}, {"src", "img.png"}})}),
       w("stepscrollview", {{"uid", "700"}, {"width", "200"}, {"height", "100"}, {"event", "7"}, {"snd_scroll", "6"}}),
       w("touchscrollview", {{"uid", "800"}, {"width", "300"}, {"height", "200"}}),
       w("widget", {{"uid", "900"}}, {w("image", {{"uid", "901"}, {"src", "img.png"}})})});
}

class UIXmlParserTest : public testing::Test, public ui_test::LayoutFixture {
 protected:
  // Follows one tag per level from the layer, so {200, 4} is item 4 inside menu 200. A missing
  // level makes the result null and the rest of the path is skipped; an empty path gives the layer
  // itself.
  engine::Node* find(std::initializer_list<int> path) const {
    engine::Node* node = layer;
    for (int tag : path) node = node ? node->getChildByTag(tag) : nullptr;
    return node;
  }
  // Presses and releases at the same point, the middle of the node, so no drag can start. The node
  // must exist and be in the scene for the conversion to match what the touch sees. A toggle of
  // size 0 × 0 is touched at its own corner, which still counts as a hit.
  void tap(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    touches().touchBegan(1, at);
    touches().touchEnded(1, at);
  }
};

// The group, its child and the unknown element build nothing; the toggle shows its first state,
// the edit box its placeholder over the hidden empty text.
constexpr const char* kEveryKindDump = R"(ui_test::LayoutLayer tag=-1 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,0)
  CCScrollMenu tag=200 pos=(640,144) size=(600,100) visible=1
    MenuItemSprite tag=4 pos=(196,75) size=(100,50) visible=1
      Sprite tag=-1 pos=(0,0) size=(100,50) visible=1 frame="btn_n.png"
      Sprite tag=-1 pos=(0,0) size=(100,50) visible=0 frame="btn_s.png"
      LabelTTF tag=0 pos=(0.5,0.25) size=(100,50) visible=1 text="OK"
    MenuItemFont tag=5 pos=(300,75) size=(100,40) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(40,50) visible=1 text="OK"
    MenuItemToggle tag=6 pos=(404,75) size=(0,0) visible=1
      MenuItemFont tag=1 pos=(0,0) size=(0,0) visible=1
        LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
  CMovingLayer tag=500 pos=(0,0) size=(100,20) visible=1 color=(0,0,0,255)
  ScrollView tag=600 pos=(0,0) size=(200,100) visible=1
    Node tag=-1 pos=(0,0) size=(200,100) visible=1
      Sprite tag=601 pos=(0,0) size=(40,20) visible=1 frame="img.png"
  CStepScrollView tag=700 pos=(0,0) size=(200,100) visible=1
  CTouchScrollView tag=800 pos=(0,0) size=(300,200) visible=1
    Node tag=-1 pos=(0,0) size=(300,200) visible=1
  LayerColor tag=100 pos=(640,360) size=(400,300) visible=1 color=(10,20,30,200)
    Sprite tag=101 pos=(40,30) size=(40,20) visible=1 frame="img.png"
    Scale9Sprite tag=102 pos=(0,0) size=(60,40) visible=1 frame="nine.png"
    CAnimationSprite tag=103 pos=(400,300) size=(30,30) visible=1
      Sprite tag=-1 pos=(0,0) size=(30,30) visible=1 frame="badge_0.png"
    LabelTTF tag=104 pos=(0,0) size=(80,30) visible=1 text="OK"
    LabelBMFont tag=105 pos=(0,0) size=(20,20) visible=1 text="OK"
    LabelTTF tag=106 pos=(0,0) size=(5,12.5) visible=1 text=" "
    EditBox tag=107 pos=(0,0) size=(120,30) visible=1
      Scale9Sprite tag=-1 pos=(0,0) size=(120,30) visible=1 frame="field.png"
      LabelTTF tag=-1 pos=(5,15) size=(0,0) visible=0 text=""
      LabelTTF tag=-1 pos=(5,15) size=(60,12.5) visible=1 text="Ünïcode Name"
    CGaugeBar tag=108 pos=(0,0) size=(200,20) visible=1
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_bg.png"
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_bar.png"
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_cover.png"
      Sprite tag=-1 pos=(0,0) size=(4,20) visible=1 frame="bar_edge.png"
    CNumberdGauge tag=109 pos=(0,0) size=(200,20) visible=1
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_bg.png"
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_bar.png"
      Sprite tag=-1 pos=(0,0) size=(200,20) visible=1 frame="bar_cover.png"
      Sprite tag=-1 pos=(0,0) size=(4,20) visible=0 frame="bar_edge.png"
  CModalLayer tag=400 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,100)
)";

TEST_F(UIXmlParserTest, EveryElementKindBuildsItsTreeAndTheButtonsReachTheirHandlers) {
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(layer, writeLayout("ui/xml/panelevery.xml", everyKindLayout()).c_str()));
  // The sizes in the dump are content sizes before scaling: gauge 108 asks for 400 × 40 and shows
  // as 200 × 20. Any change to a default, a child order or a position shows up here as a text
  // difference.
  EXPECT_EQ(engine::dumpNodeTree(*layer), kEveryKindDump);

  // The modal layer swallows every touch; it goes for the taps.
  find({400})->removeFromParent();
  // Start empty, so that the comparison covers the three taps alone.
  log.clear();
  tap(find({200, 4}));
  tap(find({200, 5}));  // control id 9 is not registered: inert
  tap(find({200, 6}));
  // Item 4 plays its own snd_up of 5 rather than the menu's 3, then reports event 7 with uid 4.
  // The last entry is event 7 again with the toggle's uid 6. No tap entry carries uid 5.
  EXPECT_EQ(log, (ui_test::Log{"ui:5", "tap:7:4", "ui:0", "ui:3", "tap:7:6"}));
  auto* toggle = dynamic_cast<engine::MenuItemToggle*>(find({200, 6}));
  // Only the state being shown hangs in the node tree, which is why the dump lists one; the full
  // set has to be asked from the toggle.
  ASSERT_EQ(toggle->getSubItems().size(), 2u);
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);  // the tap toggled it
}

TEST_F(UIXmlParserTest, APanelsCreationKeepsThePlatformLogReadable) {
  // The fixture's layer reported the visible rect; a second panel of the same rect does not,
  // and only the buttons naming a text (uids 4, 5 and the toggle's 1) log one line each.
  quiet.clear();
  // A fresh layer is needed, because the one from the fixture has already reported the visible
  // rect.
  ui_test::LayoutLayer* panel = ui_test::LayoutLayer::create(&log);
  scene->addChild(panel);
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(panel, writeLayout("ui/xml/again.xml", everyKindLayout()).c_str()));
  std::vector<std::string> buttons;
  for (const std::string& line : quiet.textsWithTag("engine")) {
    // Position 0 means that the line is not empty and starts with neither a space nor a line
    // break; an empty line would give npos.
    EXPECT_EQ(line.find_first_not_of(" \n"), 0u) << '"' << line << '"';
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find("VisibleRect"), std::string::npos) << line;
    if (line.starts_with("nTextID")) buttons.push_back(line);
  }
  // The lines come in document order. The image button inside the toggle names no text and adds
  // none, and a text id without a string leaves nothing after the equals sign.
  EXPECT_EQ(buttons, (std::vector<std::string>{"nTextID = 1 strButtonText = OK", "nTextID = 1 strButtonText = OK",
                                               "nTextID = 99 strButtonText = "}));
}

TEST_F(UIXmlParserTest, HeadPlacesTheLayerAndLoadsTheSheetsFromTheFirstTexture) {
  // Percentages are of the 1280 × 720 screen: x 50 gives 640 and y 25 gives 180, while an anchor
  // of 100 gives 1. A width that is zero or negative leaves the whole size alone, even beside a
  // height of 300. Numbers that are not finite count as not written, and 1e99 is one of them
  // because it does not fit a float.
  struct Case {
    const char* name;
    LayoutAttributes head;
    engine::Vec2 position, anchor;
    engine::Size size;
  } const cases[] = {
      {"no attributes", {}, {0, 0}, {0.5f, 0.5f}, {1280, 720}},
      {"width 0", {{"width", "0"}, {"height", "300"}}, {0, 0}, {0.5f, 0.5f}, {1280, 720}},
      {"negative sizes", {{"width", "-3"}, {"height", "-300"}}, {0, 0}, {0.5f, 0.5f}, {1280, 720}},
      {"placed and sized",
       {{"x", "50"}, {"y", "25"}, {"anchorx", "0"}, {"anchory", "100"}, {"width", "400"}, {"height", "300"}},
       {640, 180}, {0, 1}, {400, 300}},
      {"not finite", {{"x", "nan"}, {"y", "inf"}, {"anchorx", "1e99"}}, {0, 0}, {0.5f, 0.5f}, {1280, 720}},
  };
  for (const Case& c : cases) {
    auto* target = ui_test::LayoutLayer::create(&log);
    // The one empty layer in the body is there because a body without any node makes the load
    // return false.
    XmlElement head = layoutHead(c.head, {});
    ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(
        target, writeLayout("head.xml", layoutFile(head, {w("layer", {})})).c_str()))
        << c.name;
    EXPECT_EQ(target->getPosition(), c.position) << c.name;
    EXPECT_EQ(target->getAnchorPoint(), c.anchor) << c.name;
    EXPECT_EQ(target->getContentSize(), c.size) << c.name;
  }

  // The sheets hold no frames; the test only asks which files were taken up.
  for (const char* name : {"early.plist", "first.plist", "second.plist", "third.plist"}) {
    writable.write(name, test_support::spriteSheetPlist("x.png", {64, 64}, {}));
  }
  XmlElement head = layoutHead({}, {});
  // Marked external like the next ones, yet skipped, because it stands before the first texture
  // element.
  head.child(test_support::element("sheet", "early.plist").attribute("external", "1"));
  head.child(test_support::element("texture", "first.plist").attribute("external", "yes"));
  // Once the first texture has been met, the element's name no longer matters, so this one is
  // loaded too.
  head.child(test_support::element("other", "second.plist").attribute("external", "true"));
  head.child(test_support::element("texture"));  // no text: nothing to load
  head.child(test_support::element("texture", "third.plist"));  // packaged
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(
      layer, writeLayout("sheets.xml", layoutFile(head, {w("layer", {})})).c_str()));
  const std::string root = writable.path() + "/";
  // External sheets are recorded with the writable folder in front, packaged ones under the bare
  // name from the layout. The values 1, yes and true all stand for external in the head, but
  // early.plist is missing for its place.
  EXPECT_EQ(singleton<CResourceFileManager>::InstancePtr()->GetTemporarySheets(),
            (std::set<std::string>{root + "first.plist", root + "second.plist", "third.plist"}));
}

TEST_F(UIXmlParserTest, FailuresBuildNothingButAnEmptyBodyKeepsTheHead) {
  const std::string good = layoutFile(sheetHead(), {w("image", {{"src", "img.png"}})});
  std::string deep;
  // Each pass wraps the text once more, giving 200 layers inside one another, more than the parser
  // accepts.
  for (int i = 0; i < 200; ++i) deep = "<layer>" + deep + "</layer>";
  struct Case {
    const char* name;
    std::string text;  // empty: no file
    bool result;
    // True when x = 50 has moved the layer to 640. It is false for the good layout too, since that
    // head gives no x.
    bool headApplied;
  } const cases[] = {
      {"missing file", "", false, false},
      {"not XML", "<xml_root><head>", false, false},
      {"no root", "<root><head x=\"50\"/><body><layer/></body></root>", false, false},
      {"no head", "<xml_root><body><layer/></body></xml_root>", false, false},
      {"no body", "<xml_root><head x=\"50\"/></xml_root>", false, true},
      {"empty body", "<xml_root><head x=\"50\"/><body></body></xml_root>", false, true},
      {"only a comment", "<xml_root><head x=\"50\"/><body><!-- c --></body></xml_root>", true, true},
      {"too deep", "<xml_root><head x=\"50\"/><body>" + deep + "</body></xml_root>",
       false, false},
      {"good", good, true, false},
  };
  // A false result does not mean an untouched layer: without a body, or with an empty one, the
  // head has already been applied. A document that is too deep is turned down before that. A
  // comment is enough to make a body count as filled.
  for (const Case& c : cases) {
    for (auto load : {&CUIXmlParser::UIGenerateFromXml, &CUIXmlParser::UIGenerateFromBuffer}) {
      // Each run needs its own layer, or the position set by one case would still be there in the
      // next.
      auto* target = ui_test::LayoutLayer::create(&log);
      const std::string path =
          c.text.empty() ? writable.path() + "/none.xml" : writeLayout("case.xml", c.text);
      EXPECT_EQ(load(target, path.c_str()), c.result) << c.name;
      EXPECT_EQ(target->getPositionX(), c.headApplied ? 640 : 0) << c.name;
      if (!c.result) {
        // Checked even where the head was applied: a failed load may move the layer but adds no
        // child.
        EXPECT_EQ(target->getChildrenCount(), 0u) << c.name;
      }
    }
  }
  EXPECT_FALSE(CUIXmlParser::UIGenerateFromXml(layer, nullptr));
  const auto lines = quiet.textsWithTag("engine");
  // The path is logged although there is no file behind it, so a wrong layout name can be found in
  // the log.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "UIXmlParser - " + writable.path() + "/none.xml"),
            lines.end());
}

TEST_F(UIXmlParserTest, CapitalsBuildOnlyThroughTheBuffer) {
  // "Caps.png" is cached in capitals: lower-casing the whole text loses it.
  const std::string text =
      "<XML_Root><Head/><BODY>"
      "<Image UID=\"1\" SRC=\"img.png\"/>"
      "<image uid=\"2\" src=\"Caps.png\"/>"
      "<button uid=\"3\" type=\"Text\"/>"
      "<label uid=\"4\" AlignH=\"RIGHT\" textid=\"1\"/>"
      "</BODY></XML_Root>";
  std::string lower = text;
  LowerAsciiInPlace(lower);
  // The head of this text names no sheet, so the frames have to be cached by hand.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/layout.plist", eSheetSource::External, eSheetKeep::Temporary);
  const std::string path = writeLayout("caps.xml", text);
  EXPECT_FALSE(CUIXmlParser::UIGenerateFromXml(layer, path.c_str()));  // no "xml_root"

  // Joins a lower-case frame to the body in its original spelling, so the load gets past the root
  // and each element is judged by itself. Lower-casing keeps the length, and the 6 is the length
  // of the body tag: it skips the tag at the start and is taken off the distance to the closing
  // one.
  const std::string mixed = writeLayout("mixed.xml", lower.substr(0, lower.find("<body>") + 6) +
                                                         text.substr(text.find("<BODY>") + 6,
                                                                     text.find("</BODY>") - text.find("<BODY>") - 6) +
                                                         "</body></xml_root>");
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(layer, mixed.c_str()));
  // Names are compared exactly on this path, so an element called Image is an unknown kind and is
  // passed over.
  EXPECT_EQ(find({1}), nullptr);
  EXPECT_NE(find({2}), nullptr);
  EXPECT_EQ(find({3}), nullptr);  // a capital in the type word
  auto* label = dynamic_cast<engine::LabelTTF*>(find({4}));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Left);  // attribute ignored

  // Both loads use the same tags, so nodes from the first would answer the lookups after the
  // second.
  layer->removeAllChildren();
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromBuffer(layer, path.c_str()));
  EXPECT_NE(find({1}), nullptr);
  // The buffer path lower-cases the text before parsing, values included. That makes the other
  // three elements readable, but the image now asks for caps.png, which the cache does not have.
  EXPECT_EQ(find({2}), nullptr);
  EXPECT_NE(find({3}), nullptr);
  label = dynamic_cast<engine::LabelTTF*>(find({4}));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Right);
}

TEST(UIXmlValues, VocabularyPositions) {
  EXPECT_STREQ(CUIXmlParser::GetAttributeName(eUIAttr_Uid), "uid");
  EXPECT_STREQ(CUIXmlParser::GetAttributeName(eUIAttr_MaxCharecters), "maxcharecters");
  EXPECT_STREQ(CUIXmlParser::GetAttributeName(eUIAttr_Shadow), "shadow");
  // The count is the end mark, not a word: as an attribute it has no name, and as a node type it
  // is the answer for an unknown name. The node lookup is case-sensitive, so Image is unknown.
  EXPECT_EQ(CUIXmlParser::GetAttributeName(eUIAttr_Count), nullptr);
  EXPECT_EQ(NodeNameToType("xml_root"), eUINode_XmlRoot);
  EXPECT_EQ(NodeNameToType("image9grid"), eUINode_Image9Grid);
  EXPECT_EQ(NodeNameToType("Image"), eUINode_Count);
  EXPECT_STREQ(GetAttributeValueWord(eUIValue_MultiLine), "multiline");
}

TEST(UIXmlValues, LowerCasingTouchesOnlyAsciiCapitals) {
  std::string all;
  // Covers every byte value except 0.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string lowered = all;
  LowerAsciiInPlace(lowered);
  for (size_t i = 0; i < all.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(all[i]);
    // In ASCII a small letter lies 32 above its capital, A at 65 and a at 97. The unsigned casts
    // matter because a plain char may be negative above 127.
    const unsigned char expected = c >= 'A' && c <= 'Z' ? c + 32 : c;
    EXPECT_EQ(static_cast<unsigned char>(lowered[i]), expected) << int(c);
  }
  // In UTF-8 the Ü is two bytes above 127, so it stays a capital while the BER after it is
  // lowered.
  std::string name = "ÜBER_Straße.PNG";
  LowerAsciiInPlace(name);
  EXPECT_EQ(name, "Über_straße.png");
}

// The text only has to begin with a known word or digit: trueish is true, nope is false through
// no, 10 is true by its 1 and 01 is false by its 0. Nothing is skipped in front, so a leading
// space leads to the fallback, as do shortened words such as tru.
TEST(UIXmlValues, BooleansInTinyXmlForm) {
  struct Case {
    const char* text;
    int expected;  // 1 true, 0 false, -1 the fallback
  } const cases[] = {
      {"true", 1},  {"TRUE", 1},   {"True", 1},  {"yes", 1},   {"YES", 1},     {"1", 1},
      {"10", 1},    {"trueish", 1}, {"yesno", 1}, {"false", 0}, {"FALSE", 0},   {"no", 0},
      {"No", 0},    {"0", 0},      {"01", 0},    {"nope", 0},  {"falsehood", 0}, {"", -1},
      {"2", -1},    {"-1", -1},    {"on", -1},   {"off", -1},  {" true", -1},  {"tru", -1},
      {"y", -1},    {"n", -1},     {nullptr, -1}};
  for (const Case& c : cases) {
    const char* shown = c.text ? c.text : "(null)";
    // Trying both fallbacks shows that a recognised text ignores the fallback and that an
    // unrecognised one really returns it; with a single value one of the two could pass by chance.
    for (bool fallback : {false, true}) {
      EXPECT_EQ(ReadXmlBool(c.text, fallback), c.expected < 0 ? fallback : c.expected == 1) << shown;
    }
  }
}

TEST(UIXmlValues, NumbersSaturateAndNonFiniteFloatsTakeTheDefault) {
  // Whole numbers may have leading spaces and a sign, and reading stops at the first other
  // character, so 12px is 12. Without any digit the default is returned, and a value too large for
  // the type stops at its limit.
  EXPECT_EQ(ReadXmlInt("12", 5), 12);
  EXPECT_EQ(ReadXmlInt("  -7", 5), -7);
  EXPECT_EQ(ReadXmlInt("+3", 5), 3);
  EXPECT_EQ(ReadXmlInt("12px", 5), 12);
  EXPECT_EQ(ReadXmlInt("px", 5), 5);
  EXPECT_EQ(ReadXmlInt("", 5), 5);
  EXPECT_EQ(ReadXmlInt(nullptr, 5), 5);
  EXPECT_EQ(ReadXmlInt("99999999999", 5), INT_MAX);
  EXPECT_EQ(ReadXmlInt("-99999999999999999999999", 5), INT_MIN);
  // A negative text does not wrap round to a huge number but gives the default, while 4294967296,
  // one above the largest 32-bit value, stops at that largest value.
  EXPECT_EQ(ReadXmlUnsigned("-1", 5), 5u);
  EXPECT_EQ(ReadXmlUnsigned("4294967296", 5), UINT_MAX);
  EXPECT_EQ(ReadXmlFloat("1.5", 9), 1.5f);
  EXPECT_EQ(ReadXmlFloat(" +7", 9), 7.0f);
  EXPECT_EQ(ReadXmlFloat("-2e-3", 9), -0.002f);
  // Floats do not stop at a limit as integers do: 1e39 is beyond the float range of about 3.4e38
  // and gives the default, just like text that is no number.
  for (const char* bad : {"nan", "NaN", "inf", "-inf", "infinity", "1e39", "abc", "", "+-1"}) {
    EXPECT_EQ(ReadXmlFloat(bad, 9), 9.0f) << bad;
  }
}

TEST_F(UIXmlParserTest, LayoutNumbersOutsideTheirRangeSaturate) {
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(
      layer, writeLayout("n.xml", layoutFile(sheetHead(),
                                             {w("label", {{"uid", "1"}, {"fontsize", "100000"}, {"x", "nan"}}),
                                              w("label", {{"uid", "2"}, {"type", "0"}, {"fontsize", "-5"}}),
                                              w("label", {{"uid", "6"}, {"type", "-5"}}),
                                              w("label", {{"uid", "3"}, {"type", "257"}}),
                                              w("button", {{"uid", "4"}, {"width", "10"}, {"height", "1e30"}}),
                                              w("layer", {{"uid", "5"}, {"red", "300"}, {"alpha", "-1"}})}))
                 .c_str()));
  auto* big = dynamic_cast<engine::LabelTTF*>(find({1}));
  ASSERT_NE(big, nullptr);
  // 100000 is held at 255 here, and the -5 of the second label at 0.
  EXPECT_EQ(big->getFontSize(), 255);
  EXPECT_EQ(big->getPositionX(), 0);
  // Font numbers -5 and 257 ask for the missing bitmap fonts 0 and 255.
  auto* negative = dynamic_cast<engine::LabelTTF*>(find({2}));
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->getFontSize(), 0);
  EXPECT_EQ(find({3}), nullptr);
  EXPECT_EQ(find({6}), nullptr);
  // The height becomes the font size of a text button, and 1e30 stops at the largest unsigned
  // value.
  EXPECT_EQ(dynamic_cast<engine::MenuItemFont*>(find({4}))->getFontSizeObj(), UINT_MAX);
  // Colour parts are not held at 255 but cut to their low eight bits: 300 - 256 = 44.
  EXPECT_EQ(find({5})->getColor().r, 300 & 0xFF);
  EXPECT_EQ(find({5})->getOpacity(), 255);
}

TEST_F(UIXmlParserTest, AlignmentWords) {
  struct Case {
    // An attribute left out and one with an unknown word lead to different results: center and
    // left when left out, top and center when unknown. A capital letter or an empty value makes
    // the word unknown.
    const char* alignV;  // null: not written
    const char* alignH;
    engine::TextVAlignment v;
    engine::TextHAlignment h;
  } const cases[] = {
      {nullptr, nullptr, engine::TextVAlignment::Center, engine::TextHAlignment::Left},
      {"bottom", "left", engine::TextVAlignment::Bottom, engine::TextHAlignment::Left},
      {"center", "center", engine::TextVAlignment::Center, engine::TextHAlignment::Center},
      {"top", "right", engine::TextVAlignment::Top, engine::TextHAlignment::Right},
      {"middle", "centre", engine::TextVAlignment::Top, engine::TextHAlignment::Center},
      {"Bottom", "Right", engine::TextVAlignment::Top, engine::TextHAlignment::Center},
      {"", "", engine::TextVAlignment::Top, engine::TextHAlignment::Center},
  };
  for (const Case& c : cases) {
    LayoutAttributes attributes{{"uid", "1"}};
    // Null leaves the attribute out of the file altogether, which the parser treats differently
    // from an empty value.
    if (c.alignV) attributes.emplace_back("alignv", c.alignV);
    if (c.alignH) attributes.emplace_back("alignh", c.alignH);
    // All cases use uid 1, so the label of the previous one has to go before the lookup.
    layer->removeAllChildren();
    ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(
        layer, writeLayout("a.xml", layoutFile(sheetHead(), {w("label", attributes)})).c_str()));
    auto* label = dynamic_cast<engine::LabelTTF*>(find({1}));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getVerticalAlignment(), c.v) << (c.alignV ? c.alignV : "-");
    EXPECT_EQ(label->getHorizontalAlignment(), c.h) << (c.alignH ? c.alignH : "-");
  }
}

TEST_F(UIXmlParserTest, GroupsTogglesAndMissingStrings) {
  const XmlElement imageButton = w("button", {{"type", "image"}, {"src", "btn"}});
  // No type is given, and the button is then built as a text button.
  const XmlElement textButton = w("button", {{"textid", "1"}});
  XmlElement commentFirst = w("toggle", {{"uid", "13"}}, {textButton});
  commentFirst.raw = "<!-- a comment is the second node -->";
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(
      layer,
      writeLayout("g.xml",
                  layoutFile(sheetHead(),
                             {w("group", {{"uid", "10"}}, {w("layer", {{"uid", "20"}}, {w("layer", {{"uid", "21"}})})}),
                              w("toggle", {{"uid", "11"}}, {imageButton, textButton}),
                              w("toggle", {{"uid", "12"}}, {w("image", {{"src", "img.png"}}), textButton}),
                              commentFirst, w("toggle", {{"uid", "14"}}),
                              w("button", {{"uid", "30"}, {"textid", "99"}}),
                              w("button", {{"uid", "31"}, {"textid", "70000"}}),
                              w("label", {{"uid", "32"}, {"textid", "99"}}),
                              w("edit", {{"uid", "33"}, {"src", "field.png"}, {"textid", "99"}}),
                              w("edit", {{"uid", "34"}, {"src", "field.png"}, {"password", "no"}, {"inputmode", "multiline"}})}))
          .c_str()));
  // The group takes its whole subtree with it. Tags 20 and 21 are looked up right under the layer,
  // so this also shows that the contents are not moved up a level.
  EXPECT_EQ(find({10}), nullptr);
  EXPECT_EQ(find({20}), nullptr);
  EXPECT_EQ(find({21}), nullptr);
  // Only buttons become states: in toggle 12 the image is left out, and in 13 the comment does not
  // hide the button. Toggle 14 has no state at all, yet the node is built and its index is 0.
  const std::pair<int, size_t> states[] = {{11, 2}, {12, 1}, {13, 1}, {14, 0}};
  for (const auto& [tag, count] : states) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(find({tag}));
    ASSERT_NE(toggle, nullptr) << tag;
    EXPECT_EQ(toggle->getSubItems().size(), count) << tag;
    EXPECT_EQ(toggle->getSelectedIndex(), 0u) << tag;
  }
  // The states keep the order of the file, so the image button is the first.
  EXPECT_NE(dynamic_cast<engine::MenuItemSprite*>(
                dynamic_cast<engine::MenuItemToggle*>(find({11}))->getSubItems()[0].get()),
            nullptr);
  for (int tag : {30, 31}) {
    auto* button = dynamic_cast<engine::MenuItemFont*>(find({tag}));
    ASSERT_NE(button, nullptr);
    // The id 70000 does not fit 16 bits and ends like the missing 99, with an empty text.
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(button->getLabel())->getString(), "") << tag;
  }
  // Where a button gets an empty text for a missing string, a label gets a single space, and so
  // does the placeholder of an edit box.
  EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(find({32}))->getString(), " ");
  auto* edit = dynamic_cast<engine::EditBox*>(find({33}));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->getPlaceHolder(), " ");
  // With neither inputmode nor password written, the box takes one line and starts words with
  // capitals.
  EXPECT_EQ(edit->getInputMode(), engine::EditBoxInputMode::SingleLine);
  EXPECT_EQ(edit->getInputFlag(), engine::EditBoxInputFlag::InitialCapsWord);
  auto* multi = dynamic_cast<engine::EditBox*>(find({34}));
  EXPECT_EQ(multi->getInputMode(), engine::EditBoxInputMode::Any);
  // No maxcharecters was written, so this 10 is the default length.
  EXPECT_EQ(multi->getMaxLength(), 10);
}

}  // namespace
