/*
 * Reads the text of a route table row by row and builds a RouteTable that says, for each reply of
 * the given descriptions, which steps run when it arrives. A RouteParser first indexes the
 * replies, then turns rows into routes, sink declarations, families, aliases, includes and
 * expected counts. When the text is used up, it puts the routes into description order, compares
 * the counts, and settles the parameters of the sink methods the routes call. That last pass has
 * to wait until then, because a `sink` row may follow a route that calls it. Any failed check
 * throws an IdlError, so the caller gets a complete table or none.
 */
#include "RouteTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace rmigen {
namespace {

// Text made up of white space alone comes back empty, since begin runs up to end. The cast to
// unsigned char is needed because std::isspace is undefined for negative char values.
std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Accepts letters, digits and underscores, with no digit in front and at least one character, so
// "_a1" passes while "1a" and "" do not.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Decimal digits with an optional leading minus: "-12" passes. For "" and for "-" alone, i already
// equals the size, so both are refused. A plus sign or a hex prefix is refused too.
bool IsNumber(const std::string& text) {
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Holds the state of one run: line_ is the row that errors are reported against, family_ is the
// family in effect, and table_ is the result being built. Parse moves table_ out at the end, so an
// object serves for a single run.
class RouteParser {
 public:
  RouteParser(std::string fileName, const std::vector<const IdlInterface*>& interfaces)
      : fileName_(std::move(fileName)) {
    table_.interfaces = interfaces;
    // Indexes the replies before any row is read, because ParseRoute looks them up. The map keeps
    // pointers into the descriptions, which therefore must not move or change while the parser
    // works.
    for (const IdlInterface* idl : interfaces) {
      for (const std::string& include : idl->includes) {
        if (std::find(table_.includes.begin(), table_.includes.end(), include) ==
            table_.includes.end()) {
          table_.includes.push_back(include);
        }
      }
      for (const IdlMessage& message : idl->messages) {
        if (!messages_.emplace(message.name, std::make_pair(idl, &message)).second) {
          Fail(0, message.name + " is a reply of two descriptions");
        }
      }
    }
  }

  // Works in three passes: read the rows, match routes to the descriptions, then infer the sinks.
  // `routes` is keyed by reply name and holds them in the meantime, because rows may come in any
  // order while the result follows the descriptions.
  RouteTable Parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    std::map<std::string, Route> routes;
    while (std::getline(in, raw)) {
      ++line_;
      const std::string row = Trim(StripComment(raw));
      if (row.empty()) continue;
      const size_t space = row.find_first_of(" \t");
      const std::string head = row.substr(0, space);
      // A row of one word gets an empty body, and each kind of row then decides whether that is an
      // error.
      const std::string body = space == std::string::npos ? "" : Trim(row.substr(space));
      if (head == "sink") {
        ParseSinkDeclaration(body);
      } else if (head == "family") {
        ParseFamily(body);
      } else if (head == "alias") {
        ParseAlias(body);
      } else if (head == "include") {
        if (body.size() < 2 || body.front() != '"' || body.back() != '"') Fail(line_, "include \"<header>\"");
        table_.overrideIncludes.push_back(body.substr(1, body.size() - 2));
      } else if (head == "expect") {
        ParseExpectation(body);
      } else {
        // Any first word that is not a keyword above is taken as a reply name, so a mistyped
        // keyword ends up as "no reply ..." from ParseRoute.
        Route route = ParseRoute(head, body);
        if (!routes.emplace(head, std::move(route)).second) Fail(line_, head + " has two routes");
      }
    }
    for (const IdlInterface* idl : table_.interfaces) {
      int overrides = 0;
      int stubs = 0;
      for (const IdlMessage& message : idl->messages) {
        auto found = routes.find(message.name);
        if (found == routes.end()) Fail(0, message.name + " of " + idl->name + " has no route");
        (found->second.stub ? stubs : overrides) += 1;
        table_.routes.push_back(std::move(found->second));
        // Nothing can be left in `routes` after these loops: ParseRoute refuses names that no
        // description has, and each name belongs to one description.
        routes.erase(found);
      }
      const RouteExpectation* expected = FindExpectation(idl->name);
      if (expected == nullptr) Fail(0, "no `expect " + idl->name + "` line");
      if (expected->overrides != overrides || expected->stubs != stubs) {
        Fail(0, idl->name + " has " + std::to_string(overrides) + " overrides and " +
                    std::to_string(stubs) + " stub defaults, expected " +
                    std::to_string(expected->overrides) + " and " +
                    std::to_string(expected->stubs));
      }
    }
    // Sinks are inferred in description order, not row order, so that order decides which call
    // fixes an undeclared method's parameters.
    for (const Route& route : table_.routes) InferSinks(route);
    // table_ is a member, so a plain return would copy it.
    return std::move(table_);
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw IdlError(fileName_ + ":" + std::to_string(line) + ": " + what);
  }

  // A `#` inside double quotes is kept, so the text of a `log` step or an include name may contain
  // one.
  static std::string StripComment(const std::string& raw) {
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '"') quoted = !quoted;
      if (raw[i] == '#' && !quoted) return raw.substr(0, i);
    }
    return raw;
  }

  // Splits at the separator outside quotes, parentheses and braces.
  std::vector<std::string> Split(const std::string& text, char separator) const {
    std::vector<std::string> parts;
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (char c : text) {
      if (c == '"') quoted = !quoted;
      if (!quoted) {
        // Angle brackets count as brackets so that a type such as "std::map<int, int>" stays in
        // one piece when a parameter list is split at commas.
        if (c == '(' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == '}' || c == '>') --depth;
        // Catches a closing bracket that comes before its opening one, as in ")(", whose final
        // depth would be zero.
        if (depth < 0) Fail(line_, "unbalanced brackets");
        if (c == separator && depth == 0) {
          parts.push_back(Trim(current));
          current.clear();
          continue;
        }
      }
      current += c;
    }
    if (depth != 0 || quoted) Fail(line_, "unbalanced brackets or quotes");
    // The last part is added even when empty, so empty text yields one empty part and "a; b;"
    // yields three. ParseStep then refuses the empty step.
    parts.push_back(Trim(current));
    return parts;
  }

  // "Name(a, b)" into the name and the argument texts.
  void SplitCall(const std::string& text, std::string& name, std::vector<std::string>& args) const {
    const size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') Fail(line_, "expected a call: " + text);
    name = Trim(text.substr(0, open));
    // Drops both parentheses: "Foo(a, b)" has 9 characters with the opening one at 3, so 9 - 3 - 2
    // = 4 characters remain, "a, b".
    const std::string inner = Trim(text.substr(open + 1, text.size() - open - 2));
    args.clear();
    // Without this test, "Foo()" would get one empty argument from Split instead of none.
    if (!inner.empty()) args = Split(inner, ',');
  }

  void ParseSinkDeclaration(const std::string& body) {
    const size_t space = body.find(' ');
    SinkMethod sink;
    sink.scene = body.substr(0, space);
    CheckScene(sink.scene);
    std::vector<std::string> params;
    SplitCall(Trim(body.substr(space + 1)), sink.name, params);
    for (const std::string& param : params) {
      // The name starts after the last space, `&` or `*`, and the sign stays with the type: "const
      // Foo& bar" gives "const Foo&" and "bar", and "int *p" gives "int *" and "p".
      const size_t cut = param.find_last_of(" &*");
      if (cut == std::string::npos) Fail(line_, "a parameter needs a type and a name: " + param);
      sink.params.push_back({Trim(param.substr(0, cut + 1)), param.substr(cut + 1)});
    }
    sink.declared = true;
    // The family is part of what identifies a sink, so two families may each declare a method of
    // the same name. Before the first `family` row family_ is empty, which means the scene itself.
    if (sink.scene == "base") sink.family = family_;
    if (FindSink(sink.scene, sink.family, sink.name)) {
      Fail(line_, "sink " + sink.name + " declared twice");
    }
    table_.sinks.push_back(std::move(sink));
  }

  // `family <Name>`: the base camp steps and sink lines that follow go to that family's handler.
  void ParseFamily(const std::string& body) {
    if (!IsIdentifier(body)) Fail(line_, "family <Name>");
    // Stays in effect until the next `family` row. A family may be named again to return to it,
    // and it is still listed once.
    family_ = body;
    if (std::find(table_.families.begin(), table_.families.end(), body) == table_.families.end()) {
      table_.families.push_back(body);
    }
  }

  void ParseAlias(const std::string& body) {
    const size_t equals = body.find('=');
    if (equals == std::string::npos) Fail(line_, "alias <name> = <type>");
    // Splits at the first equals sign; what follows, further equals signs included, is the type.
    table_.aliases.emplace_back(Trim(body.substr(0, equals)), Trim(body.substr(equals + 1)));
  }

  void ParseExpectation(const std::string& body) {
    std::istringstream words(body);
    RouteExpectation expected;
    if (!(words >> expected.interface >> expected.overrides >> expected.stubs)) {
      Fail(line_, "expect <interface> <overrides> <stub defaults>");
    }
    expectations_.push_back(expected);
  }

  const RouteExpectation* FindExpectation(const std::string& interface) const {
    for (const RouteExpectation& e : expectations_) {
      if (e.interface == interface) return &e;
    }
    return nullptr;
  }

  void CheckScene(const std::string& scene) const {
    if (scene != "login" && scene != "base" && scene != "battle") {
      Fail(line_, "unknown scene " + scene + " (login, base or battle)");
    }
  }

  // Turns one row into a Route. `stub` and `hook` stand for the whole route and leave it without
  // clauses; otherwise semicolons separate clauses and commas separate the steps within them.
  Route ParseRoute(const std::string& reply, const std::string& body) {
    auto found = messages_.find(reply);
    if (found == messages_.end()) Fail(line_, "no reply " + reply + " in the descriptions");
    Route route;
    route.reply = reply;
    route.interface = found->second.first->name;
    route.message = found->second.second;
    route.line = line_;
    if (body.empty()) Fail(line_, reply + " has an empty route");
    if (body == "stub" || body == "hook") {
      (body == "stub" ? route.stub : route.hook) = true;
      return route;
    }
    for (const std::string& clauseText : Split(body, ';')) {
      route.clauses.push_back(ParseClause(route, clauseText));
    }
    return route;
  }

  RouteClause ParseClause(const Route& route, const std::string& text) {
    RouteClause clause;
    std::string steps = text;
    const size_t colon = text.find(':');
    // The text before the first colon is a code list if it holds nothing but digits, `-`, `.`, `*`
    // and spaces, and the colon does not begin a `::`. So "1-3 7: repeat" is coded, with ranges 1
    // to 3 and 7 to 7, while the colon in "user.x = {a ? b : c}" follows letters and stays part of
    // the step.
    if (colon != std::string::npos && (colon + 1 == text.size() || text[colon + 1] != ':') &&
        text.find_first_not_of("0123456789-.* ") == colon) {
      clause.coded = true;
      if (FindParam(*route.message, "code") == nullptr) {
        Fail(line_, route.reply + " has no code to choose on");
      }
      std::istringstream words(text.substr(0, colon));
      std::string word;
      while (words >> word) {
        if (word == "*") {
          clause.otherwise = true;
        } else {
          clause.codes.push_back(ParseCodes(word));
        }
      }
      // The two sides are equal when `*` stands beside codes, and also when there is neither, as
      // with a clause that starts with a colon.
      if (clause.otherwise == !clause.codes.empty()) Fail(line_, "codes or `*`, not both");
      steps = text.substr(colon + 1);
    }
    for (const std::string& stepText : Split(steps, ',')) {
      clause.steps.push_back(ParseStep(route, stepText));
    }
    return clause;
  }

  CodeRange ParseCodes(const std::string& word) const {
    CodeRange range;
    const size_t dots = word.find("..");
    // The search starts at 1 so that a leading minus is read as a sign: "-5" is the single code
    // -5, and "-5--2" runs from -5 to -2.
    const size_t dash = word.find('-', 1);
    std::string low = word, high = word;
    if (dots != std::string::npos) {
      low = word.substr(0, dots);
      high = word.substr(dots + 2);
    } else if (dash != std::string::npos) {
      low = word.substr(0, dash);
      high = word.substr(dash + 1);
    }
    // An empty side is an open end: "5.." means 5 and above, "..5" means 5 and below. With both
    // sides empty there is no bound at all, which is refused below.
    range.hasLow = !low.empty();
    range.hasHigh = !high.empty();
    if ((range.hasLow && !IsNumber(low)) || (range.hasHigh && !IsNumber(high)) ||
        (!range.hasLow && !range.hasHigh)) {
      Fail(line_, "bad codes " + word);
    }
    // An open end must skip the conversion, since std::stoll throws on empty text.
    if (range.hasLow) range.low = std::stoll(low);
    if (range.hasHigh) range.high = std::stoll(high);
    return range;
  }

  // Chooses the kind of step by its first word, or by the prefix "user." or "event.". The text
  // arrives trimmed from Split, which the prefix tests and the cut after the scene word rely on.
  RouteStep ParseStep(const Route& route, const std::string& text) {
    RouteStep step;
    std::istringstream words(text);
    std::string word;
    words >> word;
    static const std::map<std::string, RouteStep::Kind> kSimple = {
        {"hook", RouteStep::Kind::Hook},     {"common", RouteStep::Kind::Common},
        {"action", RouteStep::Kind::Action}, {"battleover", RouteStep::Kind::BattleOver},
        {"repeat", RouteStep::Kind::Repeat}};
    // Looks up the whole text, not just the first word, so "repeat 2" is not taken as `repeat` and
    // fails as an unknown step.
    if (auto simple = kSimple.find(text); simple != kSimple.end()) {
      step.kind = simple->second;
      return step;
    }
    if (word == "stub") Fail(line_, "stub stands alone");
    if (word == "popup") {
      step.kind = RouteStep::Kind::Popup;
      if (!(words >> step.title >> step.message)) Fail(line_, "popup <title> <message>");
      std::string option;
      while (words >> option) {
        // Maps the option word to the field it fills, and an unknown word to null. Options may
        // come in any order, and those left out keep the defaults of RouteStep, such as style 1.
        long long* value = option == "cb" ? &step.callbackId
                           : option == "style" ? &step.style
                           : option == "z" ? &step.z : nullptr;
        if (value == nullptr || !(words >> *value)) Fail(line_, "bad popup option " + option);
      }
      return step;
    }
    if (word == "remove") {
      step.kind = RouteStep::Kind::Remove;
      if (!(words >> step.tag)) Fail(line_, "remove <tag>");
      return step;
    }
    if (word == "log") {
      step.kind = RouteStep::Kind::Log;
      const size_t open = text.find('"');
      // The search from the end lets the text itself contain quotes. One quote alone makes close
      // equal to open and is refused.
      const size_t close = text.rfind('"');
      if (open == std::string::npos || close == open) Fail(line_, "log \"<text>\"");
      step.method = text.substr(open + 1, close - open - 1);
      const std::string rest = Trim(text.substr(close + 1));
      if (!rest.empty()) step.args.push_back(ParseArg(route, rest));
      return step;
    }
    if (word == "login" || word == "base" || word == "battle") {
      step.kind = RouteStep::Kind::Sink;
      step.target = word;
      if (word == "base") step.family = family_;
      ParseCallArgs(route, Trim(text.substr(word.size())), step);
      return step;
    }
    if (word == "panel") {
      step.kind = RouteStep::Kind::Panel;
      if (!(words >> step.target >> step.tag)) Fail(line_, "panel <contract> <tag> <call>");
      std::string call;
      // Takes the rest of the text unsplit, because the call may contain spaces between its
      // arguments.
      std::getline(words, call);
      ParseCallArgs(route, Trim(call), step);
      return step;
    }
    for (const char* state : {"user.", "event."}) {
      const std::string prefix = state;
      if (text.compare(0, prefix.size(), prefix) != 0) continue;
      step.target = prefix.substr(0, prefix.size() - 1);
      const size_t equals = text.find('=');
      const size_t open = text.find('(');
      // An equals sign before any parenthesis makes an assignment: "user.level = code" is Assign
      // with the field path "level". In "user.Set(level=code)" the sign comes after the
      // parenthesis and names an argument, so this is a Write.
      if (equals != std::string::npos && (open == std::string::npos || equals < open)) {
        step.kind = RouteStep::Kind::Assign;
        step.method = Trim(text.substr(prefix.size(), equals - prefix.size()));
        step.args.push_back(ParseArg(route, Trim(text.substr(equals + 1))));
      } else {
        step.kind = RouteStep::Kind::Write;
        ParseCallArgs(route, text.substr(prefix.size()), step);
      }
      return step;
    }
    Fail(line_, "unknown step: " + text);
  }

  void ParseCallArgs(const Route& route, const std::string& call, RouteStep& step) {
    std::vector<std::string> args;
    SplitCall(call, step.method, args);
    if (!IsIdentifier(step.method)) Fail(line_, "bad method name " + step.method);
    for (const std::string& arg : args) step.args.push_back(ParseArg(route, arg));
  }

  // Reads an optional `name=` and then the value. The order of the tests matters: braces come
  // first, since an expression may contain anything, and `now`, `code`, literals and numbers come
  // before plain reply arguments.
  RouteArg ParseArg(const Route& route, std::string text) {
    RouteArg arg;
    const size_t equals = text.find('=');
    // Text that starts with a brace is not searched for a name, so an equals sign inside "{a ==
    // b}" stays in the expression.
    if (text[0] != '{' && equals != std::string::npos) {
      arg.name = Trim(text.substr(0, equals));
      if (!IsIdentifier(arg.name)) Fail(line_, "bad parameter name " + arg.name);
      text = Trim(text.substr(equals + 1));
    }
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
      arg.kind = RouteArg::Kind::Expression;
      arg.text = Trim(text.substr(1, text.size() - 2));
      return arg;
    }
    static const std::map<std::string, RouteArg::Kind> kForms = {
        {"map", RouteArg::Kind::Ordered}, {"low", RouteArg::Kind::LowByte},
        {"list", RouteArg::Kind::List}, {"pointers", RouteArg::Kind::Pointers}};
    const size_t open = text.find('(');
    if (open != std::string::npos && text.back() == ')') {
      auto form = kForms.find(text.substr(0, open));
      if (form == kForms.end()) Fail(line_, "unknown argument form " + text);
      arg.kind = form->second;
      arg.text = Trim(text.substr(open + 1, text.size() - open - 2));
    } else if (text == "now") {
      arg.kind = RouteArg::Kind::Now;
      return arg;
    } else if (text == "code") {
      arg.kind = RouteArg::Kind::Code;
      if (FindParam(*route.message, "code") == nullptr) Fail(line_, route.reply + " has no code");
      arg.text = text;
      return arg;
    } else if (text == "true" || text == "false" || IsNumber(text)) {
      arg.kind = RouteArg::Kind::Literal;
      arg.text = text;
      return arg;
    } else {
      arg.kind = RouteArg::Kind::Reply;
      arg.text = text;
    }
    const IdlParam* param = FindParam(*route.message, arg.text);
    if (param == nullptr) Fail(line_, route.reply + " has no argument " + arg.text);
    const bool map = param->type.kind == IdlType::Kind::Map;
    // Only the three map forms and the two others reach this point, so the test ties them to the
    // type: map(), list() and pointers() need a map argument, while a plain name and low() need
    // one that is not a map.
    if ((arg.kind != RouteArg::Kind::Reply && arg.kind != RouteArg::Kind::LowByte) != map) {
      Fail(line_, map ? arg.text + " is a map: pass map(), list() or pointers()"
                      : arg.text + " is not a map");
    }
    return arg;
  }

  // The pointer refers to an element of table_.sinks and is no longer valid once a sink is added.
  SinkMethod* FindSink(const std::string& scene, const std::string& family,
                       const std::string& name) {
    for (SinkMethod& sink : table_.sinks) {
      if (sink.scene == scene && sink.family == family && sink.name == name) return &sink;
    }
    return nullptr;
  }

  void InferSinks(const Route& route) {
    // The rows have all been read by now, so the route's own line is restored for the error
    // messages.
    line_ = route.line;
    for (const RouteClause& clause : route.clauses) {
      for (const RouteStep& step : clause.steps) {
        if (step.kind != RouteStep::Kind::Sink) continue;
        SinkMethod* known = FindSink(step.target, step.family, step.method);
        if (known && known->declared) {
          // For a declared method only the number of arguments is compared; the types are those of
          // its `sink` row. This is how pointers() and expressions, which have no inferred type,
          // can be passed.
          if (known->params.size() != step.args.size()) {
            Fail(line_, step.method + " takes " + std::to_string(known->params.size()) +
                            " arguments");
          }
          continue;
        }
        SinkMethod inferred;
        inferred.scene = step.target;
        inferred.family = step.family;
        inferred.name = step.method;
        for (const RouteArg& arg : step.args) {
          std::string error;
          const std::string type = SinkTypeOf(arg, *route.message, error);
          if (type.empty()) Fail(line_, error);
          std::string name = arg.name;
          if (name.empty()) name = arg.kind == RouteArg::Kind::Now ? "now" : arg.text;
          // The argument text serves as the parameter name when none is given. A number cannot, so
          // 5 has to be written as, say, "level=5".
          if (!IsIdentifier(name)) Fail(line_, "name the parameter of " + arg.text + " with name=");
          inferred.params.push_back({type, name});
        }
        if (known == nullptr) {
          table_.sinks.push_back(std::move(inferred));
          continue;
        }
        // Later calls must agree in number and types. Names may differ, and those of the first
        // call stay.
        bool same = known->params.size() == inferred.params.size();
        for (size_t i = 0; same && i < inferred.params.size(); ++i) {
          same = known->params[i].type == inferred.params[i].type;
        }
        if (!same) Fail(line_, step.method + " is called with other parameters elsewhere");
      }
    }
  }

  std::string fileName_;
  int line_ = 0;
  std::string family_;  // of the `family` line in effect
  RouteTable table_;
  std::map<std::string, std::pair<const IdlInterface*, const IdlMessage*>> messages_;
  std::vector<RouteExpectation> expectations_;
};

}  // namespace

const IdlParam* FindParam(const IdlMessage& message, const std::string& name) {
  for (const IdlParam& param : message.params) {
    if (param.name == name) return &param;
  }
  return nullptr;
}

// The Reply, Ordered and List cases use param without a null test. They rely on ParseArg having
// found the argument and checked that the map forms refer to a map.
std::string SinkTypeOf(const RouteArg& arg, const IdlMessage& message, std::string& error) {
  const IdlParam* param = FindParam(message, arg.text);
  switch (arg.kind) {
    case RouteArg::Kind::Reply:
      if (param->type.kind == IdlType::Kind::Scalar) return param->type.cppType;
      // Scalars go by value and everything else by const reference.
      return "const " + param->type.cppType + "&";
    case RouteArg::Kind::Ordered:
      return "const ::protocol::OrderedMap<" + param->type.parts[0].cppType + ", " +
             param->type.parts[1].cppType + ">&";
    case RouteArg::Kind::LowByte:
      return "unsigned char";
    case RouteArg::Kind::List:
      return "const std::vector<const " + param->type.parts[1].cppType + "*>&";
    case RouteArg::Kind::Now:
      return "long long";
    case RouteArg::Kind::Code:
      return "int";
    case RouteArg::Kind::Literal:
      return (arg.text == "true" || arg.text == "false") ? "bool" : "int";
    case RouteArg::Kind::Pointers:
    case RouteArg::Kind::Expression:
      break;
  }
  error = arg.text + ": declare the sink method with a `sink` line to pass this";
  return "";
}

// The returned table points into the interfaces passed here, through its interface list and each
// route's message, so they must outlive it.
RouteTable ParseRoutes(const std::string& text, const std::string& fileName,
                       const std::vector<const IdlInterface*>& interfaces) {
  return RouteParser(fileName, interfaces).Parse(text);
}

}  // namespace rmigen
