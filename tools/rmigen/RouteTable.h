#pragma once

#include <string>
#include <vector>

#include "IdlModel.h"
#include "IdlParser.h"

namespace rmigen {

// One argument of a step as the route table writes it.
struct RouteArg {
  enum class Kind { Reply, Ordered, LowByte, List, Pointers, Now, Code, Literal, Expression };
  Kind kind = Kind::Reply;
  std::string text;  // the reply argument, the literal or the C++ expression
  std::string name;  // a sink parameter's name given with `name=`, else empty
};

struct RouteStep {
  enum class Kind {
    Hook, Common, Action, BattleOver, Popup, Remove, Repeat, Log, Write, Assign, Sink, Panel
  };
  Kind kind = Kind::Common;
  std::string target;  // Write/Assign: "user" or "event"; Sink: the scene; Panel: the contract
  std::string family;  // Sink of the base camp: the reply family, empty for the scene itself
  std::string method;  // Write, Sink, Panel: the method; Assign: the field path; Log: the text
  std::vector<RouteArg> args;  // Assign: the one value; Log: optional format arguments
  long long title = 0, message = 0, callbackId = 0, style = 1, z = 0;  // Popup
  int tag = 0;                                                       // Remove, Panel
};

// Codes of a clause: inclusive ranges; an open end is no bound.
struct CodeRange {
  bool hasLow = false, hasHigh = false;
  long long low = 0, high = 0;
};

struct RouteClause {
  bool coded = false;      // runs only for the codes below
  bool otherwise = false;  // `*`: the codes no other clause of the choice names
  std::vector<CodeRange> codes;
  std::vector<RouteStep> steps;
};

struct Route {
  std::string reply;
  std::string interface;  // which description holds the reply
  const IdlMessage* message = nullptr;
  bool stub = false;      // not overridden
  bool hook = false;      // the whole override is written by hand
  std::vector<RouteClause> clauses;
  int line = 0;
};

// A sink method's parameter as declared or inferred: its C++ type and name.
struct SinkParam {
  std::string type;
  std::string name;
};

struct SinkMethod {
  std::string scene;   // "login", "base", "battle"
  std::string family;  // of the base camp's methods: the reply family, empty for the scene
  std::string name;
  std::vector<SinkParam> params;
  bool declared = false;  // by a `sink` line; else inferred from the first call
};

struct RouteExpectation {
  std::string interface;
  int overrides = 0;
  int stubs = 0;
};

struct RouteTable {
  std::vector<const IdlInterface*> interfaces;
  std::vector<Route> routes;  // in the order of the descriptions' messages
  std::vector<SinkMethod> sinks;  // in order of first mention
  std::vector<std::string> families;  // the base camp's reply families, in order of first mention
  std::vector<std::pair<std::string, std::string>> aliases;  // name, C++ type
  std::vector<std::string> includes;  // of the descriptions, each once
  std::vector<std::string> overrideIncludes;  // `include` lines: what the overrides use
};

// The C++ type a sink receives for an argument, or empty with an error text in `error`.
std::string SinkTypeOf(const RouteArg& arg, const IdlMessage& message, std::string& error);
const IdlParam* FindParam(const IdlMessage& message, const std::string& name);

// Parses the route table and checks it against the descriptions: every reply has one route,
// every route names a reply and arguments it has, sink calls agree on their parameters, and
// each interface's counts of overrides and stub defaults match its `expect` line. Throws
// IdlError worded "<file>:<line>: <what>".
RouteTable ParseRoutes(const std::string& text, const std::string& fileName,
                       const std::vector<const IdlInterface*>& interfaces);

}  // namespace rmigen
