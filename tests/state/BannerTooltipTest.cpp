/*
 * Tests the readers of the event banner and tooltip files, and the text and time helpers in
 * CMacro. Small builders assemble the XML, the fixtures write it into the sandboxed file system,
 * and the managers load it from there. A fake view stands in for the tooltip on screen and writes
 * its calls to a log owned by the fixture, so the tests can check the order of calls and the
 * moment of release.
 */
#include <tinyxml2.h>

#include "PlayerFixture.h"
#include "state/EventBannerMgr.h"
#include "state/Macro.h"
#include "state/TooltipMgr.h"

namespace {

// The values go in unescaped, so a caller has to write an ampersand as an entity. The link is
// passed as a whole element, which lets the default be an empty one.
std::string Banner(const std::string& index, const std::string& image, const std::string& popup,
                   const std::string& type, const std::string& link = "<linkaddress/>") {
  return "<event_node><index>" + index + "</index><imgindex>" + image + "</imgindex>" + link +
         "<ispopup>" + popup + "</ispopup><type>" + type + "</type></event_node>";
}

class EventBannerTest : public PlayerFixture {
 protected:
  int Load(const std::string& body) {
    env.writable.write("event/eventbanner.xml", "<xml_root>" + body + "</xml_root>");
    return banners.InitEventBanner();
  }
  CEventBannerMgr banners;
};

TEST_F(EventBannerTest, ReadsBannersWithCarryOverAndDropsDuplicates) {
  // A field that cannot be read keeps the value of the node before it, even when that node was
  // itself dropped. The second node is dropped for repeating index 3, yet its image 31 and type 2
  // are what banner 5 ends up with, since neither "y" nor 300 is accepted.
  ASSERT_EQ(Load("<head>7</head>" + Banner("3", "30", "true", "1", "<linkaddress>a&amp;b</linkaddress>") +
                 Banner("x", "31", "TRUE", "2") +      // index does not scan: keeps 3, dropped
                 Banner("5", "y", "true", "300") +     // image carries 31, type carries 2
                 "<other><index>6</index></other>" +  // lacks children: skipped
                 Banner("8", "80", "true", "4") + Banner("8", "81", "false", "4") +
                 "<event_node><index>9</index><imgindex>1</imgindex><linkaddress/>"
                 "<ispopup>true</ispopup></event_node>"),  // without type
            1);
  EXPECT_EQ(banners.GetHead(), 7);
  // Banners 3, 5 and 8 remain.
  ASSERT_EQ(banners.GetEventNodes().size(), 3u);
  EXPECT_EQ(banners.GetEventNode(3)->linkaddress, "a&b");
  EXPECT_EQ(banners.GetEventNode(3)->imgindex, 30);
  const _sEventBannerNode* five = banners.GetEventNode(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->imgindex, 31);
  EXPECT_EQ(five->type, 2);
  EXPECT_TRUE(five->ispopup);
  // The first of two nodes with the same index wins, so the image is 80 and not 81.
  EXPECT_EQ(banners.GetEventNode(8)->imgindex, 80);
  EXPECT_EQ(banners.GetEventNode(9), nullptr);

  // A reference into the settings, so each assignment below is what the next search sees.
  auto& last = settings().settings.lastPopupIndex;
  last = 5;
  // The search gives the next popup banner above the last index shown: 5 leads to 8, and 0 to 3.
  // After 8 there is none, and it does not start over.
  EXPECT_EQ(banners.FindCurrentEventNode()->index, 8);
  last = 0;
  EXPECT_EQ(banners.FindCurrentEventNode()->index, 3);
  last = 8;
  EXPECT_EQ(banners.FindCurrentEventNode(), nullptr);
}

TEST_F(EventBannerTest, MissingPartsOfTheFile) {
  ASSERT_EQ(Load("<head>1</head>" + Banner("3", "1", "true", "1")), 1);
  EXPECT_EQ(Load("<head>1</head>"), 0);  // no event_node: the list is emptied
  EXPECT_TRUE(banners.GetEventNodes().empty());
  ASSERT_EQ(Load("<head>1</head>" + Banner("3", "1", "true", "1")), 1);
  tinyxml2::XMLDocument noRoot;
  noRoot.Parse("<other/>");
  EXPECT_EQ(banners.XmlDocumentLoad(&noRoot), 0);
  EXPECT_EQ(banners.GetEventNodes().size(), 1u);  // left as it was
  // The elements are never closed, so parsing fails. By this route the list is emptied, unlike the
  // wrong root above, which leaves it alone.
  env.writable.write("event/eventbanner.xml", "<xml_root><head>");
  EXPECT_EQ(banners.InitEventBanner(), 0);
  EXPECT_TRUE(banners.GetEventNodes().empty());
}

// Tips are kept in shown and the other calls in the log, so a thousand tip changes do not swamp
// the log. The destructor writes to the log too, so the log must outlive the view.
class FakeTooltipView : public ITooltipView {
 public:
  struct Shown {
    short type, picture;
    std::string text;
  };
  explicit FakeTooltipView(std::vector<std::string>& log) : log_(log) {}
  ~FakeTooltipView() override { log_.push_back("released"); }
  void SetTag(int tag) override { log_.push_back("tag " + std::to_string(tag)); }
  void SetView(short type, short picture, const std::string& text) override {
    shown.push_back({type, picture, text});
  }
  void StartTooltipSchedule() override { log_.push_back("schedule"); }
  void Close() override { log_.push_back("close"); }
  bool IsLocked() const override { return locked; }
  void AttachTo(engine::Node* parent, int z) override {
    log_.push_back(std::string(parent ? "attach" : "no parent") + " z " + std::to_string(z));
  }

  std::vector<Shown> shown;
  bool locked = false;

 private:
  std::vector<std::string>& log_;
};

std::string Tip(const std::string& type, const std::string& image, const std::string& text) {
  return "<tooltip_item><type>" + type + "</type><image>" + image + "</image><text>" + text +
         "</text></tooltip_item>";
}

class TooltipTest : public PlayerFixture {
 protected:
  TooltipTest() {
    stateHooks().makeTooltipView = [this](CSceneBase* scene, ICallBackHandler* handler) {
      scenes.push_back(scene);
      handlers.push_back(handler);
      auto view = std::make_unique<FakeTooltipView>(log);
      // The manager receives ownership of the view, and the fixture keeps a plain pointer. That
      // pointer is good only until the manager releases the view.
      views.push_back(view.get());
      return view;
    };
  }
  void WriteTips(unsigned language, const std::string& items) {
    env.assets.write(CTooltipMgr::FileName(language), "<xml_root>" + items + "</xml_root>");
  }
  // Needs a view to have been made, so InitTooltip must come first.
  FakeTooltipView& view() { return *views.back(); }

  std::vector<std::string> log;
  std::vector<CSceneBase*> scenes;
  std::vector<ICallBackHandler*> handlers;
  std::vector<FakeTooltipView*> views;
};

TEST_F(TooltipTest, ReadsTheTipsOfTheLanguage) {
  EXPECT_EQ(CTooltipMgr::FileName(3), "tooltip/tooltip_03.xml");
  settings().settings.languageIndex = 3;
  // The third item has an empty image and the fourth no text. Both are skipped without taking a
  // number, so the fifth becomes tip 3. The second is kept although its text is empty, with type 1
  // and image 5 carried over from the first.
  WriteTips(3, Tip("1", "5", "a\\nb\\tc\\a") + Tip("x", "y", "") +
                   "<tooltip_item><type>1</type><image/><text>no image</text></tooltip_item>" +
                   "<tooltip_item><type>1</type><image>2</image></tooltip_item>" +
                   Tip("2", "9", "third"));
  CTooltipMgr tips;
  // Not a real object. It is only passed along and compared, and must not be dereferenced.
  auto* scene = reinterpret_cast<CSceneBase*>(0x1234);
  tips.InitTooltip(scene);
  ASSERT_EQ(tips.GetTips().size(), 3u);
  EXPECT_EQ(tips.GetTips().at(1).text, "a\nb\tc&");
  EXPECT_EQ(tips.GetTips().at(2).type, 1);  // carried over
  EXPECT_EQ(tips.GetTips().at(2).image, 5);
  EXPECT_EQ(tips.GetTips().at(3).text, "third");
  EXPECT_EQ(scenes, std::vector<CSceneBase*>{scene});
  EXPECT_EQ(handlers, std::vector<ICallBackHandler*>{&tips});
  EXPECT_EQ(log, std::vector<std::string>{"tag 400055"});
}

TEST_F(TooltipTest, NeverTheSameTipTwiceRunning) {
  WriteTips(0, Tip("1", "1", "one") + Tip("1", "2", "two") + Tip("1", "3", "three"));
  CTooltipMgr tips;
  tips.InitTooltip(nullptr);
  tips.OpenTooltip(nullptr, 7);
  for (int i = 0; i < 1000; ++i) tips.CallbackMethod(CTooltipMgr::kChangeTip, nullptr);
  tips.CallbackMethod(999, nullptr);  // ignored
  const auto& shown = view().shown;
  // OpenTooltip shows one tip and the loop a thousand. InitTooltip shows none, and the unknown
  // callback id adds none.
  ASSERT_EQ(shown.size(), 1001u);
  std::set<short> pictures;
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_NE(shown[i].picture, shown[i - 1].picture) << i;
    pictures.insert(shown[i].picture);
  }
  EXPECT_EQ(pictures, (std::set<short>{1, 2, 3}));
  // The schedule starts before the view is attached, and changing tips does not start it again.
  EXPECT_EQ(log, (std::vector<std::string>{"tag 400055", "schedule", "no parent z 7"}));
}

TEST_F(TooltipTest, SingleTipAndAdjutantPictures) {
  WriteTips(0, Tip("2", "3", "adjutant"));
  CTooltipMgr tips;
  tips.InitTooltip(nullptr);
  // For this tip of type 2 a set adjutant picture replaces the image 3 from the file. With a
  // single tip loaded, the rule against repeats has to give way, or no further tip could be shown.
  tips.SetAdjutantPicture(7);
  for (int i = 0; i < 5; ++i) tips.ResetTooltipView();
  for (const auto& shown : view().shown) EXPECT_EQ(shown.picture, 7);
  // Zero removes the fixed picture, after which the pictures range over 1 to 4.
  tips.SetAdjutantPicture(0);
  std::set<short> pictures;
  for (int i = 0; i < 200; ++i) {
    tips.ResetTooltipView();
    pictures.insert(view().shown.back().picture);
  }
  EXPECT_EQ(pictures, (std::set<short>{1, 2, 3, 4}));
  EXPECT_EQ(view().shown.size(), 205u);
}

TEST_F(TooltipTest, CloseWaitsForTheViewAndASecondInitReleasesTheFirstView) {
  WriteTips(0, Tip("1", "1", "one"));
  CTooltipMgr tips;
  EXPECT_TRUE(tips.CloseTooltip());  // no view yet
  tips.InitTooltip(nullptr);
  view().locked = true;
  // A locked view makes CloseTooltip report false, but the view is still told to close, which is
  // why the log holds "close" twice.
  EXPECT_FALSE(tips.CloseTooltip());
  view().locked = false;
  EXPECT_TRUE(tips.CloseTooltip());
  tips.InitTooltip(nullptr);
  EXPECT_EQ(views.size(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"tag 400055", "close", "close", "released",
                                           "tag 400055"}));
}

TEST_F(TooltipTest, MissingFileLeavesNoTips) {
  CTooltipMgr tips;
  EXPECT_EQ(tips.LoadTooltip(), 0);
  tips.ResetTooltipView();  // no tips, no view: nothing happens
  EXPECT_TRUE(tips.GetTips().empty());
}

TEST(MacroTest, SymbolsAndTimes) {
  std::string text = "a\\nb\\tc";
  CMacro::XmlStringSymbolCorrect(text);
  EXPECT_EQ(text, "a\nb\tc");
  // The text is two backslashes, n, backslash, a, backslash. The first backslash starts no known
  // escape and stays, the second joins the n to make a line break, and the lone one at the end
  // stays as well.
  std::string escapes = "\\\\n\\a\\";
  CMacro::XmlStringSymbolCorrect(escapes);
  EXPECT_EQ(escapes, "\\\n&\\");
  EXPECT_EQ(CMacro::Time2String(3661), "01:01:01");
  EXPECT_EQ(CMacro::Time2String(-5), "00:00:00");
  // Hours do not roll over into days, and two digits are only the least width: 1080059 seconds
  // give 300 hours and 59 seconds.
  EXPECT_EQ(CMacro::Time2String(90000), "25:00:00");
  EXPECT_EQ(CMacro::Time2String(360000 * 3 + 59), "300:00:59");
}

}  // namespace
