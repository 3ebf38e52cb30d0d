/*
 * Checks that an interface description and the C struct it describes agree, by running the real
 * tools as child processes. Build puts both texts into a temporary folder, runs the generator over
 * them and, if that succeeds, has the C++ compiler check the generated source. One test expects a
 * clean pass; the other two pass tables of faults to ExpectFailures, which looks for a failing
 * status and a telling piece of the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "ToolRun.h"
#include "devserver/TempDir.h"

// The build fails when a record's declaration and its C struct part ways: the interface
// compiler writes the checks, the C++ compiler runs them.
namespace {

// Generates the wire functions of the description for the struct and compiles them.
ToolRun Build(const test_support::TempDir& folder, const std::string& cStruct,
          const std::string& description) {
  folder.write("Record.h", "#pragma once\n#include <cstdint>\n" + cStruct);
  folder.write("Records.idl", "include \"Record.h\"\n" + description);
  const ToolRun generated = Shell(std::string(RMIGEN_PATH) + " '" + folder.path() + "/Records.idl' '" +
                              folder.path() + "'");
  // A refusal by the generator ends the build here, so the caller gets its output and no compiler
  // run. The result does not say which tool failed; only its text does.
  if (generated.status != 0) return generated;
  // Checking the syntax is enough to run compile-time checks, so nothing has to be linked. The
  // temporary folder is on the include path because Record.h lies there.
  return Shell(std::string(CXX_COMPILER) + " -std=c++20 -fsyntax-only -I '" + folder.path() +
               "' -I '" + PROJECT_SOURCE_DIR + "/src' -I '" + PROJECT_SOURCE_DIR +
               "/src/net/include' '" + folder.path() + "/Records.cpp'");
}

// The members take 8 + 2 + 1 bytes and Padding0 the last 5, which makes 16, a multiple of the
// alignment of Id. No unnamed padding is left, so a complaint about undeclared members can only
// mean a named one.
const char kStruct[] =
    "struct _sUnit {\n  uint64_t Id = 0;\n  uint16_t Spec = 0;\n  uint8_t Level = 0;\n"
    "  uint8_t Padding0[5] = {};\n};\n";

TEST(RecordDeclaration, MatchingDeclarationBuilds) {
  test_support::TempDir folder;
  const ToolRun run = Build(folder, kStruct,
                        "record _sUnit { uint64 Id; uint16 Spec; uint8 Level max 9; unsent Padding0; "
                        "wire Level, Id, Spec; }\n");
  EXPECT_EQ(run.status, 0) << run.output;
}

struct FaultCase {
  const char* fault;
  const char* description;
  const char* error;
};

// N is deduced from the array, so a new case needs no count. Each case gets its own folder, and no
// generated file of an earlier case can be compiled by mistake.
template <size_t N>
void ExpectFailures(const FaultCase (&cases)[N]) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.fault);
    test_support::TempDir folder;
    const ToolRun run = Build(folder, kStruct, c.description);
    EXPECT_NE(run.status, 0);
    // The status alone would also accept a failure for another reason, such as a header that is
    // not found.
    EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
  }
}

TEST(RecordDeclaration, DisagreementsFailTheBuild) {
  // These pass the generator and fail in the compiler. For the missing member only the name Grade
  // is expected, because the rest of that message is the compiler's own wording.
  const FaultCase cases[] = {
      {"other type", "record _sUnit { uint64 Id; uint32 Spec; uint8 Level; unsent Padding0; }",
       "_sUnit::Spec is not uint32 in its C struct"},
      {"member missing from the struct",
       "record _sUnit { uint64 Id; uint16 Spec; uint8 Level; uint8 Grade; unsent Padding0; }",
       "Grade"},
      {"member neither sent nor unsent", "record _sUnit { uint64 Id; uint16 Spec; uint8 Level; }",
       "_sUnit has members that are neither sent nor declared unsent"},
      {"members out of order",
       "record _sUnit { uint16 Spec; uint64 Id; uint8 Level; unsent Padding0; }",
       "_sUnit::Id is not declared after Spec in its C struct"},
      {"text of another size", "record _sUnit { text Id[16]; uint8 Level; unsent Padding0; }",
       "_sUnit::Id is not text[16]"},
  };
  ExpectFailures(cases);
}

// Faults the interface compiler finds itself.
TEST(RecordDeclaration, DescriptionFaults) {
  // Members such as Pair or Flag need not exist in the struct, since the generator stops before
  // any C++ is compiled. Pair has elements 0 and 1, so a wire order with Pair[0] alone leaves one
  // out, and Pair[2] lies past the end.
  const FaultCase cases[] = {
      {"member sent twice", "record _sUnit { uint64 Id; uint16 Spec; wire Id, Spec, Id; }",
       "must carry Id exactly once"},
      {"member not sent", "record _sUnit { uint64 Id; uint16 Spec; wire Id; }",
       "must carry Spec exactly once"},
      {"unsent member sent", "record _sUnit { uint64 Id; unsent Padding0; wire Id, Padding0; }",
       "Padding0 is unsent but in the wire order"},
      {"element missing", "record _sUnit { uint8 Pair[2]; wire Pair[0]; }",
       "must carry Pair exactly once"},
      {"unknown member type", "record _sUnit { _sOther Inner; }", "unknown member type _sOther"},
      {"range on a flag", "record _sUnit { bool Flag max 1; }", "a range needs an integer type"},
      {"check of no element", "record _sUnit { uint8 Pair[2]; check Pair[2] max 1; }",
       "Pair[2] is not an element of an array member"},
      {"record in a namespace", "record game::_sUnit { uint8 Level; }",
       "a record is declared in the global namespace"},
      {"range on a request", "interface Records = 100 { M(uint8 a max 1) }",
       "ranges are checked on calls from the server only"},
      {"secure reply", "interface Records = 100 from_server { M() secure }",
       "'secure' marks calls to the server"},
      {"checked request", "interface Records = 100 { M(uint8 a) checked }",
       "'checked' marks calls from the server"},
      {"range on a text", "interface Records = 100 from_server { M(string a max 1) }",
       "a range needs an integer type, not string"},
  };
  ExpectFailures(cases);
}

}  // namespace
