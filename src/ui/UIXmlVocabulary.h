#pragma once

// The words of layout files: element names, attribute names and attribute value words. The
// position in each table is the number the code uses; names match only as written here, in
// lower case.

// Element kinds (s_NodeString).
enum eUINodeType {
  eUINode_XmlRoot = 0,
  eUINode_Head,
  eUINode_Texture,
  eUINode_Body,
  eUINode_Layer,
  eUINode_ModalLayer,
  eUINode_MovingLayer,
  eUINode_Group,
  eUINode_Image,
  eUINode_Button,
  eUINode_Menu,
  eUINode_Label,
  eUINode_Edit,
  eUINode_Toggle,
  eUINode_GaugeBar,
  eUINode_ScrollView,
  eUINode_StepScrollView,
  eUINode_AniSprite,
  eUINode_TouchScrollView,
  eUINode_Image9Grid,
  eUINode_Count  // also "not an element of layouts"
};

// Attributes (s_AttributeString).
enum eUIAttributeType {
  eUIAttr_Uid = 0,
  eUIAttr_X,
  eUIAttr_Y,
  eUIAttr_Width,
  eUIAttr_Height,
  eUIAttr_AnchorX,
  eUIAttr_AnchorY,
  eUIAttr_Depth,
  eUIAttr_Type,
  eUIAttr_Event,
  eUIAttr_Src,
  eUIAttr_TextId,
  eUIAttr_AlignV,
  eUIAttr_AlignH,
  eUIAttr_Dragable,
  eUIAttr_FontSize,
  eUIAttr_Bold,
  eUIAttr_Underline,
  eUIAttr_Password,
  eUIAttr_MaxCharecters,
  eUIAttr_InputMode,
  eUIAttr_Align,
  eUIAttr_Red,
  eUIAttr_Green,
  eUIAttr_Blue,
  eUIAttr_Alpha,
  eUIAttr_Rows,
  eUIAttr_Column,
  eUIAttr_Padding,
  eUIAttr_MovingDirection,
  eUIAttr_MovingGap,
  eUIAttr_Animate,
  eUIAttr_Min,
  eUIAttr_Max,
  eUIAttr_SndUp,
  eUIAttr_SndPress,
  eUIAttr_SndScroll,
  eUIAttr_SndOpen,
  eUIAttr_External,
  eUIAttr_Radio,
  eUIAttr_Shadow,
  eUIAttr_Count
};

// Attribute value words (s_AttributeValueString).
enum eUIAttributeValue {
  eUIValue_Unknown = 0,
  eUIValue_Text,
  eUIValue_Image,
  eUIValue_None,
  eUIValue_Left,
  eUIValue_Center,
  eUIValue_Right,
  eUIValue_Top,
  eUIValue_Bottom,
  eUIValue_Vertical,
  eUIValue_Horizontal,
  eUIValue_Up,
  eUIValue_Down,
  eUIValue_SingleLine,
  eUIValue_Numeric,
  eUIValue_MultiLine,
  eUIValue_Count
};

// eUINode_Count for a name that is not in the table (or null).
eUINodeType NodeNameToType(const char* name);
const char* GetNodeName(eUINodeType type);
// Null for eUIAttr_Count and beyond.
const char* GetAttributeName(eUIAttributeType type);
const char* GetAttributeValueWord(eUIAttributeValue value);
// Whether the text is the word, exactly; false for null.
bool IsAttributeValue(const char* text, eUIAttributeValue value);
