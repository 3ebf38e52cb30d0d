#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devserver/StringFileWriter.h"

// Builds tutorial script files ("tutorial/tutorial_%02d.xml"): xml_root holding an optional
// deposit of texts and the scripts, each tutorial a list of nodes with per-type children.
namespace test_support {

using TutorialTexts = std::vector<std::pair<int, std::string>>;  // text id → text

// <node id type hasnext> with one child element per text, in order.
XmlElement tutorialNode(int id, const std::string& type, bool hasnext, const TextList& children = {});
// The usual children of each node type.
XmlElement textNode(int id, int textId, bool hasnext = false, const std::string& combine = "none",
                    bool adjustant = true);
XmlElement screenNode(int id, int red, int green, int blue, int alpha, const std::string& touch,
                      bool hasnext = true);
XmlElement indicatorNode(int id, int target, float x, float y, float rotation, bool hasnext = true);
XmlElement indexNode(int id, const std::string& type, int index, bool hasnext = true);
XmlElement battleNode(int id, int campaign, int mission, bool hasnext = false);

XmlElement tutorialScript(int id, std::vector<XmlElement> nodes);
XmlElement tutorialDeposit(const TutorialTexts& texts);

// The whole file with an XML declaration; no deposit element when `texts` is empty and
// `withDeposit` is false.
std::string tutorialFile(const TutorialTexts& texts, const std::vector<XmlElement>& tutorials,
                         bool withDeposit = true);

// A well-formed file of `tutorials` tutorials of `nodes` nodes each, cycling through every node
// type, with the deposit its text nodes name.
std::string syntheticTutorialFile(int tutorials, int nodes);

// The basic tutorial (0) alone, as a new player meets it on the first base camp: the dimmed
// screen and the adjutant's greeting passed by a touch; the headquarters building (target 10)
// pointed at, the step passed by the building's own touch through its hole; a word on it passed
// by a touch, the opened panels closed; the nation selection; a last word passed by a touch; the
// progress saved; the end.
std::string basicTutorialFile();

}  // namespace test_support
