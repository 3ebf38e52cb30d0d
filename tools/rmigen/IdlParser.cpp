/*
 * Turns the text of an interface description into an IdlInterface, or throws IdlError at the first
 * mistake. The text is cut into tokens closed by an End token, and a recursive-descent parser then
 * walks them with one token of lookahead. Records collected so far serve the later declarations,
 * so a type has to be declared or imported before it is used. An import runs a second parser on
 * the other file and takes over its records. Rules that span several declarations are checked once
 * those have been read.
 */
#include "IdlParser.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <set>
#include <utility>

namespace rmigen {
namespace {

// A String token's text is held without its quotes. The line is the one the token stands on, which
// the parser's errors name.
struct Token {
  enum class Kind { Identifier, Number, String, Punct, End };
  Kind kind = Kind::End;
  std::string text;
  int line = 0;
};

std::vector<Token> Tokenize(const std::string& text, const std::string& fileName) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  // Captures line by reference, so an error names the line the scan has reached.
  auto fail = [&](const std::string& what) {
    throw IdlError(fileName + ":" + std::to_string(line) + ": " + what);
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      // Keywords are plain identifiers here; the parser decides by position whether a word such as
      // wire or min is one.
      size_t end = i;
      while (end < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
        ++end;
      }
      tokens.push_back({Token::Kind::Identifier, text.substr(i, end - i), line});
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      // Nine digits give at most 999999999, which fits an int, so the parser's stoi calls on these
      // tokens cannot overflow. A tenth digit is refused even where the value, such as 1000000000,
      // would still fit.
      if (end - i > 9) fail("number too long");
      tokens.push_back({Token::Kind::Number, text.substr(i, end - i), line});
      i = end;
    } else if (c == '"') {
      // Stopping at a newline as well keeps a text on one line: a forgotten quote is reported
      // where it was opened and does not swallow the lines after it. There are no escapes, so a
      // quote cannot be part of the text.
      const size_t end = text.find_first_of("\"\n", i + 1);
      if (end == std::string::npos || text[end] != '"') fail("unterminated text");
      tokens.push_back({Token::Kind::String, text.substr(i + 1, end - i - 1), line});
      i = end + 1;
    } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      // Taken as one token and tried before the single characters; a lone ':' is not among those
      // and is refused as unexpected.
      tokens.push_back({Token::Kind::Punct, "::", line});
      i += 2;
    } else if (std::string_view("{}()<>[],;=-.").find(c) != std::string_view::npos) {
      tokens.push_back({Token::Kind::Punct, std::string(1, c), line});
      ++i;
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
  }
  // The parser cannot move past this token, and its text completes messages such as "expected a
  // message name, found 'end of file'".
  tokens.push_back({Token::Kind::End, "end of file", line});
  return tokens;
}

struct ScalarSpelling {
  const char* name;
  const char* cppType;
};

// The fixed-width argument types and their C++ spellings.
constexpr ScalarSpelling kScalars[] = {
    {"bool", "bool"},
    {"int8", "signed char"},
    {"uint8", "unsigned char"},
    {"int16", "short"},
    {"uint16", "unsigned short"},
    {"int32", "int"},
    {"uint32", "unsigned int"},
    {"int64", "long long"},
    {"uint64", "unsigned long long"},
    {"float", "float"},
    {"double", "double"},
    {"HostID", "::Net::HostID"},
    {"ErrorType", "::Net::ErrorType"},
    {"LogCategory", "::Net::LogCategory"},  // one byte on the wire
};

// The scalar types a record field may have, and the C++ type its member must have.
constexpr ScalarSpelling kFieldScalars[] = {
    {"bool", "bool"},
    {"int8", "std::int8_t"},
    {"uint8", "std::uint8_t"},
    {"int16", "std::int16_t"},
    {"uint16", "std::uint16_t"},
    {"int32", "std::int32_t"},
    {"uint32", "std::uint32_t"},
    {"int64", "std::int64_t"},
    {"uint64", "std::uint64_t"},
    {"float", "float"},
    {"double", "double"},
};

struct NamedType {
  const char* name;
  IdlType::Kind kind;
  const char* cppType;
};

// Argument types beyond the fixed-width scalars. A record member cannot have them, since Field
// looks just in kFieldScalars and the declared records.
constexpr NamedType kNamedTypes[] = {
    {"string", IdlType::Kind::Text, "std::string"},
    {"wstring", IdlType::Kind::WideText, "std::wstring"},
    {"bytes", IdlType::Kind::Bytes, "::Net::ByteArray"},
    {"Guid", IdlType::Kind::Guid, "::Net::Guid"},
    {"AddrPort", IdlType::Kind::AddrPort, "::Net::AddrPort"},
    {"NamedAddrPort", IdlType::Kind::NamedAddrPort, "::Net::NamedAddrPort"},
};

// Compared with the key's name as written in the description, not with its C++ spelling.
constexpr const char* kMapKeys[] = {"uint16", "uint64", "Guid"};

// Names the generated classes already use: members of the proxy and stub bases, and the
// parameters and locals of the generated methods.
const std::set<std::string> kReservedMessageNames = {"GetRmiIDList",
                                                     "GetRmiIDListCount",
                                                     "NotifySendByProxy",
                                                     "RmiSend",
                                                     "ProcessReceivedMessage",
                                                     "AfterRmiInvocation",
                                                     "BeforeRmiInvocation",
                                                     "NotifyCallFromStub",
                                                     "ShowUnknownHostIDWarning",
                                                     "SendCall",
                                                     "BeginCall",
                                                     "DispatchCall",
                                                     "ReceivedCall",
                                                     "First",  // RmiName_First
                                                     "Proxy",
                                                     "Stub",
                                                     "core",
                                                     "engineInternal",
                                                     "signature",
                                                     "notifySendEnabled",
                                                     "notifyCallEnabled",
                                                     "profilingEnabled"};
const std::set<std::string> kReservedParamNames = {
    "remote", "remotes", "remoteCount", "rmiContext", "received", "hostTag", "call"};

// Reads the file whole and unconverted; a carriage return before a newline is later skipped by
// Tokenize as white space.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IdlError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads one file's tokens from front to back without stepping back. The reading methods leave pos_
// just after what they consumed, so they can be chained. A failure throws, and the half-filled
// result is dropped with it.
class Parser {
 public:
  // importing: the file is read for its records only, as the import of another.
  Parser(std::vector<Token> tokens, std::string fileName, bool importing)
      : tokens_(std::move(tokens)), fileName_(std::move(fileName)), importing_(importing) {}

  // Takes the leading include, import, record and struct statements, then either the end of the
  // file or one interface with nothing after it. An imported file goes through the same checks,
  // its interface included, though Import keeps just its records.
  IdlInterface Parse() {
    IdlInterface result;
    for (;;) {
      if (Peek().kind != Token::Kind::Identifier) break;
      // A reference into tokens_, which does not change while parsing, so it still holds the word
      // after Take has moved on.
      const std::string& word = Peek().text;
      if (word == "include") {
        Take();
        result.includes.push_back(Expect(Token::Kind::String, "a header name in quotes").text);
      } else if (word == "import") {
        Take();
        Import(Expect(Token::Kind::String, "a description file name in quotes"));
      } else if (word == "record" || word == "struct") {
        Take();
        RecordDeclaration(word == "struct");
      } else {
        break;
      }
      SkipSemicolon();
    }
    // Copied rather than moved: Type still looks up records in records_ while the messages are
    // read. The interface body declares none, so the copy is complete.
    result.records = records_;
    if (Peek().kind == Token::Kind::End) {
      if (records_.empty()) Fail(Peek().line, "a description needs an interface or a record");
      return result;
    }
    result.hasInterface = true;
    ExpectWord("interface");
    const int nameLine = Peek().line;
    std::vector<std::string> path = NamePath();
    // The last part names the interface and the rest its namespaces: A::B::Game gives the name
    // Game and the namespaces A and B.
    result.name = path.back();
    path.pop_back();
    result.namespaces = std::move(path);
    ExpectPunct("=");
    const Token& first = Expect(Token::Kind::Number, "the first RMI id");
    result.firstId = std::stoi(first.text);
    if (result.firstId < 1 || result.firstId > 65535) Fail(first.line, "RMI ids are 1 to 65535");
    // The flags may come in any order, but have to be read before the messages, because
    // from_server decides whether a message may carry ranges, secure or checked.
    for (;;) {
      if (TakeWordIf("nameless")) {
        result.nameless = true;
      } else if (TakeWordIf("from_server")) {
        result.fromServer = true;
      } else if (TakeWordIf("nothrow")) {
        result.nothrow = true;
      } else {
        break;
      }
    }
    ExpectPunct("{");
    std::set<std::string> names;
    // An end of file inside the braces does not loop forever: Message finds no identifier and
    // fails.
    while (!(Peek().kind == Token::Kind::Punct && Peek().text == "}")) {
      IdlMessage message = Message(result.fromServer);
      if (!names.insert(message.name).second) {
        Fail(message.line, "message " + message.name + " declared twice");
      }
      result.messages.push_back(std::move(message));
    }
    Take();
    SkipSemicolon();
    Expect(Token::Kind::End, "the end of the file after the interface");
    // Done after the last message, since an argument may clash with a message declared further
    // down.
    for (const IdlMessage& message : result.messages) {
      for (const IdlParam& param : message.params) {
        if (names.count(param.name)) {
          Fail(message.line, "argument " + param.name + " has the name of a message");
        }
      }
    }
    if (result.messages.empty()) Fail(nameLine, "an interface needs at least one message");
    // Ids run on from firstId: six messages from 65530 end at 65535 and fit, a seventh would need
    // 65536 and is refused.
    const long lastId = result.firstId + static_cast<long>(result.messages.size()) - 1;
    if (lastId > 65535) {
      Fail(result.messages.back().line, "RMI id " + std::to_string(lastId) + " is above 65535");
    }
    CheckFileName(result.name, nameLine);
    return result;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // Stays on the End token, so Peek is in bounds however often Take is called.
  const Token& Take() {
    const Token& token = tokens_[pos_];
    if (token.kind != Token::Kind::End) ++pos_;
    return token;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw IdlError(fileName_ + ":" + std::to_string(line) + ": " + what);
  }

  const Token& Expect(Token::Kind kind, const std::string& what) {
    if (Peek().kind != kind)
      Fail(Peek().line, "expected " + what + ", found '" + Peek().text + "'");
    return Take();
  }
  void ExpectPunct(const std::string& punct) {
    if (Peek().kind != Token::Kind::Punct || Peek().text != punct) {
      Fail(Peek().line, "expected '" + punct + "', found '" + Peek().text + "'");
    }
    Take();
  }
  void ExpectWord(const std::string& word) {
    if (Peek().kind != Token::Kind::Identifier || Peek().text != word) {
      Fail(Peek().line, "expected '" + word + "', found '" + Peek().text + "'");
    }
    Take();
  }
  // The semicolon is optional after header statements, messages and the interface; inside a
  // record's braces it is required.
  void SkipSemicolon() {
    if (Peek().kind == Token::Kind::Punct && Peek().text == ";") Take();
  }
  bool TakePunctIf(const std::string& punct) {
    if (Peek().kind != Token::Kind::Punct || Peek().text != punct) return false;
    Take();
    return true;
  }
  bool TakeWordIf(const std::string& word) {
    if (Peek().kind != Token::Kind::Identifier || Peek().text != word) return false;
    Take();
    return true;
  }

  std::vector<std::string> NamePath() {
    std::vector<std::string> path{Expect(Token::Kind::Identifier, "a name").text};
    while (TakePunctIf("::")) path.push_back(Expect(Token::Kind::Identifier, "a name").text);
    return path;
  }
  // Keeps the name as written, a leading "::" included; FindRecord compares it in that form.
  std::string QualifiedName() {
    std::string name = TakePunctIf("::") ? "::" : "";
    const std::vector<std::string> path = NamePath();
    for (size_t i = 0; i < path.size(); ++i) name += (i ? "::" : "") + path[i];
    return name;
  }
  // The minus is a token of its own. With at most nine digits the value lies between -999999999
  // and 999999999, which also limits the bounds a range can state.
  long long SignedNumber() {
    const bool negative = TakePunctIf("-");
    const long long value = std::stoll(Expect(Token::Kind::Number, "a number").text);
    return negative ? -value : value;
  }
  // Called with "[" already taken, and takes the "]". Text fields use it for their size too.
  int Extent() {
    const Token& number = Expect(Token::Kind::Number, "an array extent");
    const int extent = std::stoi(number.text);
    if (extent < 1 || extent > 1048576) Fail(number.line, "array extents are 1 to 1048576");
    ExpectPunct("]");
    return extent;
  }

  // After "[": an element index and "]".
  int ElementIndex() {
    // A minus is not part of a number token, so the index is 0 or more and -1 stays free to mean
    // the whole member. The upper bound is checked later, when the member's extent is known.
    const int index = std::stoi(Expect(Token::Kind::Number, "an element index").text);
    ExpectPunct("]");
    return index;
  }

  // "min N", "max N", both or neither, after a field or an argument.
  IdlRange Range() {
    IdlRange range;
    for (;;) {
      if (TakeWordIf("min")) {
        range.min = SignedNumber();
      } else if (TakeWordIf("max")) {
        range.max = SignedNumber();
      } else {
        break;
      }
    }
    // Equal bounds pass and leave a single value: min 3 max 3 accepts just 3.
    if (range.min && range.max && *range.min > *range.max) {
      Fail(Peek().line, "the range's minimum is above its maximum");
    }
    return range;
  }
  // An empty range passes for any type, so callers need not test for one first. HostID, ErrorType
  // and LogCategory count as scalars here and may have a range.
  void CheckRangeType(const IdlType& type, const IdlRange& range, int line) const {
    if (range.Any() && (type.kind != IdlType::Kind::Scalar || type.name == "bool" ||
                        type.name == "float" || type.name == "double")) {
      Fail(line, "a range needs an integer type, not " + type.name);
    }
  }

  // The name is relative to the importing file's folder: "Common.idl" imported by idl/Game.idl is
  // read from idl/Common.idl.
  void Import(const Token& file) {
    const size_t slash = fileName_.find_last_of('/');
    const std::string path =
        slash == std::string::npos ? file.text : fileName_.substr(0, slash + 1) + file.text;
    // Imports go one level deep. This also stops a file that imports itself: its second parse
    // fails here.
    if (importing_) Fail(file.line, "an imported description cannot import others");
    const IdlInterface imported = Parser(Tokenize(ReadFile(path), path), path, true).Parse();
    // Copied by value so that own can be cleared. The records keep their order and stand before
    // what the importing file declares next; the imported file's includes are not taken over.
    for (IdlRecord record : imported.records) {
      if (FindRecord(record.name) != nullptr) {
        Fail(file.line, "record " + record.name + " declared twice");
      }
      record.own = false;
      records_.push_back(std::move(record));
    }
  }

  // Sees what has been declared or imported so far. The pointer goes into records_ and may dangle
  // once that grows, so it must not be kept across a push_back.
  const IdlRecord* FindRecord(const std::string& name) const {
    for (const IdlRecord& record : records_) {
      if (record.name == name) return &record;
    }
    return nullptr;
  }

  // Reads the braces first, keeping wire and check entries by member name, and resolves the names
  // afterwards, so these entries may stand before the members they mention. The record joins
  // records_ last, which keeps it from having itself as a member.
  void RecordDeclaration(bool part) {
    IdlRecord record;
    record.line = Peek().line;
    record.name = QualifiedName();
    record.cppType = record.name.find("::") == 0 ? record.name : "::" + record.name;
    record.part = part;
    record.own = true;
    if (FindRecord(record.name) != nullptr) {
      Fail(record.line, "record " + record.name + " declared twice");
    }
    if (!part && record.name.find("::") != std::string::npos) {
      Fail(record.line, "a record is declared in the global namespace; use 'struct' for " +
                            record.name);
    }
    if (!TakePunctIf("{")) {
      if (part) Fail(record.line, "a struct needs its fields");
      // Its fields are not known here, so it can be used as a type, but a check cannot name a part
      // of it.
      record.handWritten = true;
      records_.push_back(std::move(record));
      return;
    }
    bool wireGiven = false;
    std::vector<std::pair<std::string, int>> wireNames;  // member, element
    struct ElementCheck {
      std::string member;
      int index = 0;
      std::string part;
      IdlRange range;
      int line = 0;
    };
    std::vector<ElementCheck> checks;
    int wireLine = 0;
    while (!TakePunctIf("}")) {
      const int line = Peek().line;
      if (TakeWordIf("wire")) {
        if (wireGiven) Fail(line, "a record has one wire order");
        wireGiven = true;
        wireLine = line;
        do {
          const std::string member = Expect(Token::Kind::Identifier, "a member name").text;
          const int index = TakePunctIf("[") ? ElementIndex() : -1;
          wireNames.emplace_back(member, index);
        } while (TakePunctIf(","));
      } else if (TakeWordIf("check")) {
        ElementCheck check;
        check.line = line;
        check.member = Expect(Token::Kind::Identifier, "a member name").text;
        ExpectPunct("[");
        check.index = ElementIndex();
        if (TakePunctIf(".")) check.part = Expect(Token::Kind::Identifier, "a member name").text;
        check.range = Range();
        if (!check.range.Any()) Fail(line, "a check needs 'min' or 'max'");
        checks.push_back(std::move(check));
      } else {
        record.fields.push_back(Field());
      }
      ExpectPunct(";");
    }
    std::set<std::string> names;
    for (const IdlField& field : record.fields) {
      if (!names.insert(field.name).second) {
        Fail(field.line, "member " + field.name + " declared twice in " + record.name);
      }
    }
    if (record.fields.empty()) Fail(record.line, "record " + record.name + " has no members");
    auto fieldIndex = [&](const std::string& member, int line) {
      for (size_t i = 0; i < record.fields.size(); ++i) {
        if (record.fields[i].name == member) return static_cast<int>(i);
      }
      Fail(line, record.name + " has no member " + member);
    };
    // The default order is the declared one without the unsent members: for a, unsent b and c it
    // holds fields 0 and 2. It carries each sent member once by construction, so CheckWireOrder is
    // needed just for an order given by hand.
    if (!wireGiven) {
      for (size_t i = 0; i < record.fields.size(); ++i) {
        if (record.fields[i].kind != IdlField::Kind::Unsent) {
          record.wire.push_back({static_cast<int>(i), -1});
        }
      }
    } else {
      for (const auto& [member, index] : wireNames) {
        record.wire.push_back({fieldIndex(member, wireLine), index});
      }
      CheckWireOrder(record, wireLine);
    }
    for (const ElementCheck& check : checks) {
      const int field = fieldIndex(check.member, check.line);
      const IdlField& member = record.fields[field];
      // The index counts along the outermost extent: for uint8 grid[3][4], grid[2] is accepted and
      // grid[3] refused.
      if (member.kind != IdlField::Kind::Value || member.extents.empty() ||
          check.index >= member.extents.front()) {
        Fail(check.line, check.member + "[" + std::to_string(check.index) +
                             "] is not an element of an array member");
      }
      // The type the range has to suit: the element's own, or that of the named part when the
      // element is a record. A record element without a part fails in CheckRangeType, as it is no
      // integer.
      const IdlType* checkedType = &member.type;
      if (!check.part.empty()) {
        const IdlRecord* part =
            member.type.kind == IdlType::Kind::Record ? FindRecord(member.type.name) : nullptr;
        const IdlField* inner = nullptr;
        for (size_t i = 0; part != nullptr && i < part->fields.size(); ++i) {
          // A part that is itself an array is passed over, because the check limits one value;
          // text and unsent members are refused below.
          const IdlField& candidate = part->fields[i];
          if (candidate.name == check.part && candidate.extents.empty()) inner = &candidate;
        }
        if (inner == nullptr || inner->kind != IdlField::Kind::Value) {
          Fail(check.line, check.member + " has no single member " + check.part);
        }
        checkedType = &inner->type;
      }
      CheckRangeType(*checkedType, check.range, check.line);
      record.elementRanges.push_back({field, check.index, check.part, check.range});
    }
    // A range on an element, on a member or in a nested record marks the record. Nested records
    // were completed before this one, so their flag already covers what lies deeper.
    record.checked = !record.elementRanges.empty();
    for (const IdlField& field : record.fields) {
      if (field.range.Any()) record.checked = true;
      if (field.kind == IdlField::Kind::Value && field.type.kind == IdlType::Kind::Record) {
        // FindRecord cannot give null here: Field accepted the type after finding this record, and
        // records are not removed.
        record.checked = record.checked || FindRecord(field.type.name)->checked;
      }
    }
    records_.push_back(std::move(record));
  }

  // Every sent member travels exactly once: whole, or each element of its outermost extent
  // once; unsent members not at all.
  void CheckWireOrder(const IdlRecord& record, int line) const {
    for (size_t i = 0; i < record.fields.size(); ++i) {
      const IdlField& field = record.fields[i];
      std::vector<int> elements;
      int whole = 0;
      for (const IdlWireItem& item : record.wire) {
        if (item.field != static_cast<int>(i)) continue;
        if (item.index < 0) {
          ++whole;
        } else {
          elements.push_back(item.index);
        }
      }
      if (field.kind == IdlField::Kind::Unsent) {
        if (whole || !elements.empty()) Fail(line, field.name + " is unsent but in the wire order");
        continue;
      }
      if (whole == 1 && elements.empty()) continue;
      // Zero for text, single scalars and single records, so naming elements of them cannot
      // satisfy the test below.
      const int extent =
          field.kind == IdlField::Kind::Value && !field.extents.empty() ? field.extents[0] : 0;
      std::set<int> distinct(elements.begin(), elements.end());
      // As many elements as the extent, no duplicates and a highest index of extent - 1 leave no
      // gap, since indexes are not negative. For extent 3 the order 2, 0, 1 passes; 0, 1, 1 has
      // two distinct values and 0, 1, 3 ends at 3, so both fail. The extent test comes first
      // because rbegin needs a set that is not empty.
      if (whole == 0 && extent > 0 && static_cast<int>(elements.size()) == extent &&
          static_cast<int>(distinct.size()) == extent && *distinct.rbegin() == extent - 1) {
        continue;
      }
      Fail(line, "the wire order of " + record.name + " must carry " + field.name +
                     " exactly once, whole or element by element");
    }
  }

  // Reads one member up to its semicolon, which the caller takes. The words unsent and text are
  // tried before a type name, so neither can name a type here.
  IdlField Field() {
    IdlField field;
    field.line = Peek().line;
    if (TakeWordIf("unsent")) {
      field.kind = IdlField::Kind::Unsent;
      field.name = Expect(Token::Kind::Identifier, "a member name").text;
      return field;
    }
    if (TakeWordIf("text")) {
      field.kind = IdlField::Kind::Text;
      field.name = Expect(Token::Kind::Identifier, "a member name").text;
      ExpectPunct("[");
      field.textSize = Extent();
      // One byte goes to the terminating zero, so a size of 1 could hold no text.
      if (field.textSize < 2) Fail(field.line, "a text field holds at least 2 bytes");
      return field;
    }
    field.type.name = QualifiedName();
    bool known = false;
    // The kind starts as Scalar, so a match has just the C++ spelling to fill in.
    for (const ScalarSpelling& scalar : kFieldScalars) {
      if (field.type.name == scalar.name) {
        field.type.cppType = scalar.cppType;
        known = true;
      }
    }
    if (!known) {
      // Structs are accepted as members, unlike in Type, which refuses them as arguments.
      const IdlRecord* record = FindRecord(field.type.name);
      if (record == nullptr) {
        Fail(field.line, "unknown member type " + field.type.name +
                             " (a record or struct must be declared before it is used)");
      }
      field.type.kind = IdlType::Kind::Record;
      field.type.cppType = record->cppType;
    }
    // For uint16 grid[3][4] min 1 max 9 the extents become 3 and 4 and the range 1 to 9.
    field.name = Expect(Token::Kind::Identifier, "a member name").text;
    while (TakePunctIf("[")) field.extents.push_back(Extent());
    field.range = Range();
    CheckRangeType(field.type, field.range, field.line);
    return field;
  }

  // Reads a name, the arguments in parentheses and the trailing flags. The interface's from_server
  // flag comes in as fromServer and decides which ranges and flags are allowed.
  IdlMessage Message(bool fromServer) {
    IdlMessage message;
    message.line = Peek().line;
    message.name = Expect(Token::Kind::Identifier, "a message name").text;
    if (kReservedMessageNames.count(message.name)) {
      Fail(message.line, "'" + message.name + "' is a name of the generated classes");
    }
    ExpectPunct("(");
    std::set<std::string> names;
    // An empty pair of parentheses ends here with no parameters. After a comma another type has to
    // follow, so a trailing comma is refused.
    if (!TakePunctIf(")")) {
      do {
        IdlParam param;
        param.type = Type();
        const Token& name = Expect(Token::Kind::Identifier, "an argument name");
        param.name = name.text;
        if (kReservedParamNames.count(param.name)) {
          Fail(name.line, "'" + param.name + "' is a name of the generated methods");
        }
        if (!names.insert(param.name).second) {
          Fail(name.line, "argument " + param.name + " named twice in " + message.name);
        }
        param.range = Range();
        // A map's range applies to its values.
        CheckRangeType(param.type.kind == IdlType::Kind::Map ? param.type.parts[1] : param.type,
                       param.range, name.line);
        if (param.range.Any() && !fromServer) {
          Fail(name.line, "ranges are checked on calls from the server only (from_server)");
        }
        message.params.push_back(std::move(param));
      } while (TakePunctIf(","));
      ExpectPunct(")");
    }
    // secure needs an interface without from_server and checked one with it, so no message ends up
    // with both.
    for (;;) {
      if (TakeWordIf("secure")) {
        if (fromServer) Fail(message.line, "'secure' marks calls to the server");
        message.secure = true;
      } else if (TakeWordIf("checked")) {
        if (!fromServer) Fail(message.line, "'checked' marks calls from the server (from_server)");
        message.checked = true;
      } else {
        break;
      }
    }
    SkipSemicolon();
    return message;
  }

  // Reads an argument type, calling itself for a container's parts, and builds the C++ spelling
  // from the inside out: map<uint16, bytes> becomes ::Net::CFastMap<unsigned short,
  // ::Net::ByteArray>. Built-in names are tried before records, so a record with the same name as
  // one of them is not reached.
  IdlType Type() {
    const int line = Peek().line;
    IdlType type;
    type.name = QualifiedName();
    if (type.name == "map" || type.name == "array") {
      type.kind = type.name == "map" ? IdlType::Kind::Map : IdlType::Kind::Array;
      ExpectPunct("<");
      type.parts.push_back(Type());
      if (type.kind == IdlType::Kind::Map) {
        ExpectPunct(",");
        type.parts.push_back(Type());
      }
      ExpectPunct(">");
      CheckContainer(type, line);
      type.cppType = type.kind == IdlType::Kind::Map ? "::Net::CFastMap<" + type.parts[0].cppType +
                                                           ", " + type.parts[1].cppType + ">"
                                                     : "std::vector<" + type.parts[0].cppType + ">";
      return type;
    }
    for (const ScalarSpelling& scalar : kScalars) {
      if (type.name == scalar.name) {
        type.cppType = scalar.cppType;
        return type;
      }
    }
    for (const NamedType& named : kNamedTypes) {
      if (type.name == named.name) {
        type.kind = named.kind;
        type.cppType = named.cppType;
        return type;
      }
    }
    const IdlRecord* record = FindRecord(type.name);
    if (record == nullptr || record->part) {
      Fail(line, "unknown type " + type.name + " (a record must be declared with 'record')");
    }
    type.kind = IdlType::Kind::Record;
    type.cppType = record->cppType;
    return type;
  }

  // Maps go through the message's own map operations, which write entries with `<<` and read
  // them with Read, so their parts are the types those handle in the same form as an argument.
  void CheckContainer(const IdlType& type, int line) const {
    for (const IdlType& part : type.parts) {
      if (part.IsContainer()) Fail(line, type.name + " of " + part.name + " is not supported");
    }
    // Arrays have no further limits: an element may be text or another type that is not a
    // container.
    if (type.kind != IdlType::Kind::Map) return;
    const IdlType& key = type.parts[0];
    bool keyAllowed = false;
    for (const char* allowed : kMapKeys) keyAllowed = keyAllowed || key.name == allowed;
    if (!keyAllowed) Fail(line, "map keys are uint16, uint64 or Guid, not " + key.name);
    const IdlType& value = type.parts[1];
    // Text, wide text and NamedAddrPort are refused as values, and so is LogCategory although it
    // is a scalar.
    const bool valueAllowed =
        (value.kind == IdlType::Kind::Scalar && value.name != "LogCategory") ||
        value.kind == IdlType::Kind::Guid || value.kind == IdlType::Kind::AddrPort ||
        value.kind == IdlType::Kind::Bytes || value.kind == IdlType::Kind::Record;
    if (!valueAllowed) Fail(line, "map values cannot be " + value.name);
  }

  void CheckFileName(const std::string& interfaceName, int line) const {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    std::string stem = fileName_.substr(fileName_.find_last_of('/') + 1);
    // Cut at the first dot: Game.idl gives Game, and so would Game.v2.idl. The extension itself is
    // not compared.
    stem = stem.substr(0, stem.find('.'));
    if (stem != interfaceName) {
      Fail(line, "interface " + interfaceName + " must be described in " + interfaceName + ".idl");
    }
  }

  // Ends with Tokenize's End token, which Peek and Take rely on.
  std::vector<Token> tokens_;
  std::string fileName_;
  bool importing_ = false;
  size_t pos_ = 0;
  // Imported and own records in the order they were met; it grows as the file is read and answers
  // the type lookups.
  std::vector<IdlRecord> records_;
};

}  // namespace

// The text is passed in, so fileName is not opened for it; it leads the error messages, locates
// imports and has to match the interface's name.
IdlInterface ParseIdl(const std::string& text, const std::string& fileName) {
  return Parser(Tokenize(text, fileName), fileName, false).Parse();
}

}  // namespace rmigen
