/*
 * Translates between the enum numbers of the layout vocabulary and their words, through three
 * constant tables indexed by those numbers. Element names go from word to number by a linear
 * search, attribute names from number to word, and value words are compared with the text in hand.
 * Numbers out of range give null instead of reading past a table.
 */
#include "ui/UIXmlVocabulary.h"

#include <cstring>

namespace {

// The order must follow eUINodeType, as the index is the result: "body" is found at 3, which is
// eUINode_Body. An enumerator added without a word would leave a null entry at the end for strcmp
// to read.
constexpr const char* s_NodeString[eUINode_Count] = {
    "xml_root", "head",       "texture", "body",           "layer",
    "modallayer", "movinglayer", "group", "image",         "button",
    "menu",     "label",      "edit",    "toggle",         "gaugebar",
    "scrollview", "stepscrollview", "anisprite", "touchscrollview", "image9grid"};

// Files must spell the words as they stand here, "dragable" and "maxcharecters" included.
constexpr const char* s_AttributeString[eUIAttr_Count] = {
    "uid",       "x",        "y",          "width",         "height",     "anchorx",
    "anchory",   "depth",    "type",       "event",         "src",        "textid",
    "alignv",    "alignh",   "dragable",   "fontsize",      "bold",       "underline",
    "password",  "maxcharecters", "inputmode", "align",     "red",        "green",
    "blue",      "alpha",    "rows",       "column",        "padding",    "movingdirection",
    "movinggap", "animate",  "min",        "max",           "snd_up",     "snd_press",
    "snd_scroll", "snd_open", "external",  "radio",         "shadow"};

constexpr const char* s_AttributeValueString[eUIValue_Count] = {
    "unknown", "text",     "image",      "none", "left",       "center",  "right",    "top",
    "bottom",  "vertical", "horizontal", "up",   "down",       "singleline", "numeric",
    "multiline"};

}  // namespace

eUINodeType NodeNameToType(const char* name) {
  if (!name) return eUINode_Count;
  for (int i = 0; i < eUINode_Count; ++i) {
    if (std::strcmp(name, s_NodeString[i]) == 0) return static_cast<eUINodeType>(i);
  }
  return eUINode_Count;
}

const char* GetNodeName(eUINodeType type) {
  return type >= 0 && type < eUINode_Count ? s_NodeString[type] : nullptr;
}

const char* GetAttributeName(eUIAttributeType type) {
  return type >= 0 && type < eUIAttr_Count ? s_AttributeString[type] : nullptr;
}

const char* GetAttributeValueWord(eUIAttributeValue value) {
  return value >= 0 && value < eUIValue_Count ? s_AttributeValueString[value] : nullptr;
}

bool IsAttributeValue(const char* text, eUIAttributeValue value) {
  // A value out of range gives a null word and so no match.
  const char* word = GetAttributeValueWord(value);
  return text && word && std::strcmp(text, word) == 0;
}
