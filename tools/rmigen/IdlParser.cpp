#include "IdlParser.h"

#include <cctype>
#include <map>
#include <set>
#include <utility>

namespace rmigen {
namespace {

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
      if (end - i > 9) fail("number too long");
      tokens.push_back({Token::Kind::Number, text.substr(i, end - i), line});
      i = end;
    } else if (c == '"') {
      const size_t end = text.find_first_of("\"\n", i + 1);
      if (end == std::string::npos || text[end] != '"') fail("unterminated text");
      tokens.push_back({Token::Kind::String, text.substr(i + 1, end - i - 1), line});
      i = end + 1;
    } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      tokens.push_back({Token::Kind::Punct, "::", line});
      i += 2;
    } else if (std::string_view("{}()<>,;=").find(c) != std::string_view::npos) {
      tokens.push_back({Token::Kind::Punct, std::string(1, c), line});
      ++i;
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
  }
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

struct NamedType {
  const char* name;
  IdlType::Kind kind;
  const char* cppType;
};

constexpr NamedType kNamedTypes[] = {
    {"string", IdlType::Kind::Text, "std::string"},
    {"wstring", IdlType::Kind::WideText, "std::wstring"},
    {"bytes", IdlType::Kind::Bytes, "::Net::ByteArray"},
    {"Guid", IdlType::Kind::Guid, "::Net::Guid"},
    {"AddrPort", IdlType::Kind::AddrPort, "::Net::AddrPort"},
    {"NamedAddrPort", IdlType::Kind::NamedAddrPort, "::Net::NamedAddrPort"},
};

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

class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string fileName)
      : tokens_(std::move(tokens)), fileName_(std::move(fileName)) {}

  IdlInterface Parse() {
    IdlInterface result;
    while (Peek().kind == Token::Kind::Identifier &&
           (Peek().text == "include" || Peek().text == "record")) {
      if (Take().text == "include") {
        result.includes.push_back(Expect(Token::Kind::String, "a header name in quotes").text);
      } else {
        const int line = Peek().line;
        const std::string name = QualifiedName();
        if (!records_.emplace(name, name.find("::") == 0 ? name : "::" + name).second) {
          Fail(line, "record " + name + " declared twice");
        }
      }
      SkipSemicolon();
    }
    ExpectWord("interface");
    const int nameLine = Peek().line;
    std::vector<std::string> path = NamePath();
    result.name = path.back();
    path.pop_back();
    result.namespaces = std::move(path);
    ExpectPunct("=");
    const Token& first = Expect(Token::Kind::Number, "the first RMI id");
    result.firstId = std::stoi(first.text);
    if (result.firstId < 1 || result.firstId > 65535) Fail(first.line, "RMI ids are 1 to 65535");
    if (Peek().kind == Token::Kind::Identifier && Peek().text == "nameless") {
      Take();
      result.nameless = true;
    }
    ExpectPunct("{");
    std::set<std::string> names;
    while (!(Peek().kind == Token::Kind::Punct && Peek().text == "}")) {
      IdlMessage message = Message();
      if (!names.insert(message.name).second) {
        Fail(message.line, "message " + message.name + " declared twice");
      }
      result.messages.push_back(std::move(message));
    }
    Take();
    SkipSemicolon();
    Expect(Token::Kind::End, "the end of the file after the interface");
    for (const IdlMessage& message : result.messages) {
      for (const IdlParam& param : message.params) {
        if (names.count(param.name)) {
          Fail(message.line, "argument " + param.name + " has the name of a message");
        }
      }
    }
    if (result.messages.empty()) Fail(nameLine, "an interface needs at least one message");
    const long lastId = result.firstId + static_cast<long>(result.messages.size()) - 1;
    if (lastId > 65535) {
      Fail(result.messages.back().line, "RMI id " + std::to_string(lastId) + " is above 65535");
    }
    CheckFileName(result.name, nameLine);
    return result;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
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
  void SkipSemicolon() {
    if (Peek().kind == Token::Kind::Punct && Peek().text == ";") Take();
  }
  bool TakePunctIf(const std::string& punct) {
    if (Peek().kind != Token::Kind::Punct || Peek().text != punct) return false;
    Take();
    return true;
  }

  std::vector<std::string> NamePath() {
    std::vector<std::string> path{Expect(Token::Kind::Identifier, "a name").text};
    while (TakePunctIf("::")) path.push_back(Expect(Token::Kind::Identifier, "a name").text);
    return path;
  }
  std::string QualifiedName() {
    std::string name = TakePunctIf("::") ? "::" : "";
    const std::vector<std::string> path = NamePath();
    for (size_t i = 0; i < path.size(); ++i) name += (i ? "::" : "") + path[i];
    return name;
  }

  IdlMessage Message() {
    IdlMessage message;
    message.line = Peek().line;
    message.name = Expect(Token::Kind::Identifier, "a message name").text;
    if (kReservedMessageNames.count(message.name)) {
      Fail(message.line, "'" + message.name + "' is a name of the generated classes");
    }
    ExpectPunct("(");
    std::set<std::string> names;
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
        message.params.push_back(std::move(param));
      } while (TakePunctIf(","));
      ExpectPunct(")");
    }
    SkipSemicolon();
    return message;
  }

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
    const auto record = records_.find(type.name);
    if (record == records_.end()) {
      Fail(line, "unknown type " + type.name + " (a record must be declared with 'record')");
    }
    type.kind = IdlType::Kind::Record;
    type.cppType = record->second;
    return type;
  }

  // Maps go through the message's own map operations, which write entries with `<<` and read
  // them with Read, so their parts are the types those handle in the same form as an argument.
  void CheckContainer(const IdlType& type, int line) const {
    for (const IdlType& part : type.parts) {
      if (part.IsContainer()) Fail(line, type.name + " of " + part.name + " is not supported");
    }
    if (type.kind != IdlType::Kind::Map) return;
    const IdlType& key = type.parts[0];
    bool keyAllowed = false;
    for (const char* allowed : kMapKeys) keyAllowed = keyAllowed || key.name == allowed;
    if (!keyAllowed) Fail(line, "map keys are uint16, uint64 or Guid, not " + key.name);
    const IdlType& value = type.parts[1];
    const bool valueAllowed =
        (value.kind == IdlType::Kind::Scalar && value.name != "LogCategory") ||
        value.kind == IdlType::Kind::Guid || value.kind == IdlType::Kind::AddrPort ||
        value.kind == IdlType::Kind::Bytes || value.kind == IdlType::Kind::Record;
    if (!valueAllowed) Fail(line, "map values cannot be " + value.name);
  }

  void CheckFileName(const std::string& interfaceName, int line) const {
    std::string stem = fileName_.substr(fileName_.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    if (stem != interfaceName) {
      Fail(line, "interface " + interfaceName + " must be described in " + interfaceName + ".idl");
    }
  }

  std::vector<Token> tokens_;
  std::string fileName_;
  size_t pos_ = 0;
  std::map<std::string, std::string> records_;  // as written -> C++ spelling
};

}  // namespace

IdlInterface ParseIdl(const std::string& text, const std::string& fileName) {
  return Parser(Tokenize(text, fileName), fileName).Parse();
}

}  // namespace rmigen
