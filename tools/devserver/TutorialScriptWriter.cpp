/*
 * Builds tutorial script XML as a tree of elements, from the inside out, and prints it once at the
 * end. The typed node builders fix which children a node has and in what order, then hand them to
 * tutorialNode for the shared attributes. tutorialScript gathers nodes into a tutorial, and
 * tutorialFile puts the tutorials after the deposit of texts. Text nodes refer to that deposit by
 * number and no function here checks the number, so callers keep the two in step.
 */
#include "devserver/TutorialScriptWriter.h"

#include <cstdio>

namespace test_support {

namespace {

// %g drops trailing zeros, so 20.0f becomes "20" and 0.5f "0.5", and keeps six significant digits.
// Even -1.17549e-38 is far shorter than the buffer.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

// An empty children list gives a node with attributes only, as savestatus and finish use.
XmlElement tutorialNode(int id, const std::string& type, bool hasnext, const TextList& children) {
  XmlElement node = element("node");
  node.attribute("id", std::to_string(id)).attribute("type", type);
  node.attribute("hasnext", hasnext ? "true" : "false");
  node.texts(children);
  return node;
}

XmlElement textNode(int id, int textId, bool hasnext, const std::string& combine, bool adjustant) {
  return tutorialNode(id, "text", hasnext,
                      {{"adjustant", adjustant ? "true" : "false"},
                       {"facial", "1"},
                       {"textid", std::to_string(textId)},
                       {"combine", combine}});
}

XmlElement screenNode(int id, int red, int green, int blue, int alpha, const std::string& touch,
                      bool hasnext) {
  return tutorialNode(id, "screen", hasnext,
                      {{"red", std::to_string(red)},
                       {"green", std::to_string(green)},
                       {"blue", std::to_string(blue)},
                       {"alpha", std::to_string(alpha)},
                       {"touch", touch}});
}

XmlElement indicatorNode(int id, int target, float x, float y, float rotation, bool hasnext) {
  return tutorialNode(id, "indicator", hasnext,
                      {{"target", std::to_string(target)},
                       {"x", Number(x)},
                       {"y", Number(y)},
                       {"rotation", Number(rotation)}});
}

// Serves types whose sole child is index, such as process and bgmsound.
XmlElement indexNode(int id, const std::string& type, int index, bool hasnext) {
  return tutorialNode(id, type, hasnext, {{"index", std::to_string(index)}});
}

XmlElement battleNode(int id, int campaign, int mission, bool hasnext) {
  return tutorialNode(id, "battle", hasnext,
                      {{"campaign", std::to_string(campaign)}, {"mission", std::to_string(mission)}});
}

XmlElement tutorialScript(int id, std::vector<XmlElement> nodes) {
  XmlElement tutorial = element("tutorial");
  tutorial.attribute("id", std::to_string(id));
  // Replaces the whole child list; a caller that moves its vector in, as syntheticTutorialFile
  // does, copies no node.
  tutorial.children = std::move(nodes);
  return tutorial;
}

XmlElement tutorialDeposit(const TutorialTexts& texts) {
  XmlElement deposit = element("deposit");
  for (const auto& [id, text] : texts) deposit.child(element("text", text).attribute("id", std::to_string(id)));
  return deposit;
}

std::string tutorialFile(const TutorialTexts& texts, const std::vector<XmlElement>& tutorials,
                         bool withDeposit) {
  XmlElement root = element("xml_root");
  // withDeposit matters only without texts: true then writes a deposit with no children. With
  // texts present the deposit is written either way.
  if (withDeposit || !texts.empty()) root.child(tutorialDeposit(texts));
  XmlElement scripts = element("scripts");
  scripts.children = tutorials;
  root.child(std::move(scripts));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root.xml() + "\n";
}

// Tutorial ids count from 0 and node ids from 1. A count of 0 or below leaves that list empty,
// while the 64 texts are written regardless.
std::string syntheticTutorialFile(int tutorials, int nodes) {
  TutorialTexts texts;
  for (int id = 1; id <= 64; ++id) texts.emplace_back(id, "Adjutant line " + std::to_string(id));
  std::vector<XmlElement> scripts;
  for (int t = 0; t < tutorials; ++t) {
    std::vector<XmlElement> list;
    for (int n = 1; n <= nodes; ++n) {
      switch (n % 6) {
        // 1 + n % 64 stays within the ids 1 to 64 filled above: node 6 names text 7, and node 66
        // wraps round to text 3.
        case 0: list.push_back(textNode(n, 1 + n % 64, true)); break;
        case 1: list.push_back(screenNode(n, 0, 0, 0, 160, "transit")); break;
        case 2: list.push_back(indicatorNode(n, 11, 0, 20, 90)); break;
        // The touch nodes of case 3 alone have hasnext false, so nine nodes form the runs 1 to 3
        // and 4 to 9.
        case 3: list.push_back(tutorialNode(n, "touch", false, {{"time", "0.5"}})); break;
        case 4: list.push_back(indexNode(n, "process", 5)); break;
        default: list.push_back(indexNode(n, "bgmsound", 2)); break;
      }
    }
    scripts.push_back(tutorialScript(t, std::move(list)));
  }
  return tutorialFile(texts, scripts);
}

// Taken in runs that end at a node with hasnext false, the list reads 1 to 3, 4 to 6, 7 to 9, 10
// to 12, 13 to 15, then 16 and 17 alone. Ids are written by hand, so an inserted node means
// renumbering those after it.
std::string basicTutorialFile() {
  constexpr float kTouchDelay = 0.5f;
  constexpr int kCloseAllPanels = 5, kNationSelection = 7;
  const auto touch = [](int id) { return tutorialNode(id, "touch", false, {{"time", Number(kTouchDelay)}}); };
  return tutorialFile({{1, "Welcome to the base camp, commander."},
                       {2, "The headquarters is the heart of the camp: touch it."},
                       {3, "Every building of the camp opens like this one."},
                       {4, "Choose the nation you fight for."},
                       {5, "The camp is yours. Good luck."}},
                      {tutorialScript(0, {screenNode(1, 0, 0, 0, 160, "block"),
                                          textNode(2, 1, true),
                                          touch(3),
                                          screenNode(4, 0, 0, 0, 160, "transit"),
                                          textNode(5, 2, true),
                                          indicatorNode(6, 10, 0, 20, 0, false),
                                          screenNode(7, 0, 0, 0, 160, "block"),
                                          textNode(8, 3, true),
                                          touch(9),
                                          indexNode(10, "process", kCloseAllPanels),
                                          textNode(11, 4, true),
                                          indexNode(12, "process", kNationSelection, false),
                                          screenNode(13, 0, 0, 0, 160, "block"),
                                          textNode(14, 5, true),
                                          touch(15),
                                          tutorialNode(16, "savestatus", false),
                                          tutorialNode(17, "finish", false)})});
}

}  // namespace test_support
