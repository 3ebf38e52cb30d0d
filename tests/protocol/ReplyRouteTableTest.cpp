/*
 * Runs the interface compiler as a separate process on a small interface and a route table, and
 * judges it by its exit status, its printed output and the files it writes. Each test works in its
 * own temporary folder: Generate puts both inputs there and runs the tool in one mode, then
 * CompileCheck compiles a check.cpp against the result, or ReadText fetches a written file to
 * search. Generate therefore has to come first. The last test feeds in tables with one fault each
 * and expects a failing status with a matching message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ToolRun.h"
#include "devserver/TempDir.h"

// The interface compiler reads a reply route table with the descriptions it routes; the build
// stops on any disagreement between the two.
namespace {

const char kReplies[] =
    "interface R2C = 100 from_server {\n"
    "  RS_Open(uint16 slot, map<Guid, uint32> friends)\n"
    "  RS_OpenError(int32 code)\n"
    "  RS_Old()\n"
    "}\n";

// The counts mean two overrides, RS_Open and RS_OpenError, and one stub default, RS_Old; a reply
// added to the interface changes them. The `{}` gives the tool no type to infer, so the tests put
// a `sink` line in front of this table.
const char kRoutes[] =
    "expect R2C 2 1\n"
    "RS_Open       user.SetSlot(slot), base RS_Open(low(slot), map(friends))\n"
    "RS_OpenError  8-9: action; ..7: common, base RS_Open(0, {}); *: battle Lost(code)\n"
    "RS_Old        stub\n";

// A file that cannot be opened gives an empty string, not an error, so the caller's search for
// text is what fails.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the two files and runs the compiler in the given mode.
ToolRun Generate(const test_support::TempDir& folder, const std::string& routes,
                 const std::string& mode = "sinks") {
  folder.write("R2C.idl", kReplies);
  folder.write("Replies.routes", routes);
  // The folder's paths are in single quotes, so one with spaces still reaches the tool as one
  // argument. Only the overrides mode takes a header name before the description file.
  return Shell(std::string(RMIGEN_PATH) + " routes " + mode + " '" + folder.path() +
               "/Replies.routes' '" + folder.path() + "' " +
               (mode == "overrides" ? "Session.h " : "") + "'" + folder.path() + "/R2C.idl'");
}

// Compiles the folder's check.cpp against the generated headers and the project's own.
ToolRun CompileCheck(const test_support::TempDir& folder) {
  // With -fsyntax-only the check's main is compiled but not run, so its return value is not seen
  // here; -Werror makes a warning in a generated header fail the test.
  return Shell(std::string(CXX_COMPILER) + " -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I '" +
               folder.path() + "' -I '" + PROJECT_SOURCE_DIR + "/src' -I '" + PROJECT_SOURCE_DIR +
               "/src/net/include' '" + folder.path() + "/check.cpp'");
}

TEST(ReplyRouteTable, AMatchingTableWritesSinksThatCompile) {
  test_support::TempDir folder;
  ToolRun run = Generate(folder, std::string("sink base RS_Open(unsigned char slot, int friends)\n") +
                                     "alias Friends = int\n" + kRoutes);
  // The sink's second parameter is declared, so the `{}` argument is accepted.
  ASSERT_EQ(run.status, 0) << run.output;
  // Lost takes an int because the table passes it the int32 code; `override` makes the compile
  // fail if the generated signature differs.
  folder.write("check.cpp", "#include \"SceneSinks.h\"\nstruct S : IBattleSceneSink {\n"
                            "  void Lost(int) override {}\n};\nint main() { S s; s.Lost(1); }\n");
  run = CompileCheck(folder);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Generate(folder, std::string("sink base RS_Open(unsigned char slot, int friends)\n") + kRoutes,
                     "overrides").status, 0);
}

// A `family` line puts the base camp's methods of the lines after it into that family's
// interface, which the base camp's interface hands out; the session reaches the method there.
TEST(ReplyRouteTable, AFamilyGroupsTheBaseCampsMethods) {
  test_support::TempDir folder;
  const std::string routes =
      std::string("family Slots\nsink base RS_Open(unsigned char slot, int friends)\n") + kRoutes;
  ToolRun run = Generate(folder, routes);
  ASSERT_EQ(run.status, 0) << run.output;
  // This compiles only if IBaseCampSceneSink can be created without overriding anything, as
  // `empty` is, and if SlotsReplies is virtual.
  folder.write("check.cpp",
               "#include \"SceneSinks.h\"\n"
               "struct Slots : IBaseCampSlotsReplies {\n"
               "  int opened = 0;\n"
               "  void RS_Open(unsigned char, int) override { ++opened; }\n};\n"
               "struct Camp : IBaseCampSceneSink {\n"
               "  Slots slots;\n"
               "  IBaseCampSlotsReplies* SlotsReplies() override { return &slots; }\n};\n"
               "int main() {\n  Camp camp;\n  IBaseCampSceneSink empty;\n"
               "  camp.SlotsReplies()->RS_Open(1, {});\n"
               "  return camp.slots.opened == 1 && empty.SlotsReplies() == nullptr ? 0 : 1;\n}\n");
  run = CompileCheck(folder);
  EXPECT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(Generate(folder, routes, "overrides").status, 0);
  const std::string source = ReadText(folder.path() + "/RoutedReplies.cpp");
  // SlotsReplies may hand out null, so the generated call has to test the pointer first.
  EXPECT_NE(source.find("if (IBaseCampSlotsReplies* replies = SlotsReplies()) replies->RS_Open("),
            std::string::npos) << source;
  ASSERT_EQ(Generate(folder, routes, "families").status, 0);
  EXPECT_NE(ReadText(folder.path() + "/BaseCampReplies.h").find(
                "std::unique_ptr<IBaseCampSlotsReplies> MakeBaseCampSlotsReplies(CBaseCampScene& scene);"),
            std::string::npos);
}

TEST(ReplyRouteTable, FaultsStopTheBuild) {
  struct Fault {
    const char* fault;
    std::string routes;
    const char* error;
  };
  // Valid lines for the three replies. A case alters, drops, repeats or adds one line, so the
  // expected message has a single cause.
  const std::string open = "RS_Open base RS_Open(slot)\n";
  const std::string error = "RS_OpenError common\n";
  const std::string old = "RS_Old stub\n";
  // In the case of sinks that disagree, RS_Open is first given slot, a uint16, and then code, an
  // int32, so one method would need two signatures.
  const Fault faults[] = {
      {"reply without a route", "expect R2C 2 1\n" + open + old, "RS_OpenError of R2C has no route"},
      {"unknown reply", "expect R2C 2 1\n" + open + error + old + "RS_New common\n",
       "no reply RS_New in the descriptions"},
      {"unknown argument", "expect R2C 2 1\nRS_Open base RS_Open(seat)\n" + error + old,
       "RS_Open has no argument seat"},
      {"a map passed as it came", "expect R2C 2 1\nRS_Open base RS_Open(friends)\n" + error + old,
       "friends is a map"},
      {"other counts", "expect R2C 3 0\n" + open + error + old,
       "R2C has 2 overrides and 1 stub defaults, expected 3 and 0"},
      {"no counts", open + error + old, "no `expect R2C` line"},
      {"two routes", "expect R2C 2 1\n" + open + open + error + old, "RS_Open has two routes"},
      {"sinks that disagree", "expect R2C 2 1\n" + open + "RS_OpenError base RS_Open(code)\n" + old,
       "RS_Open is called with other parameters elsewhere"},
      {"codes without a code", "expect R2C 2 1\nRS_Open 8: action\n" + error + old,
       "RS_Open has no code to choose on"},
      {"unknown step", "expect R2C 2 1\n" + open + "RS_OpenError shout\n" + old, "unknown step: shout"},
      {"a family without a name", "expect R2C 2 1\nfamily\n" + open + error + old, "family <Name>"},
      {"expression to an inferred sink", "expect R2C 2 1\nRS_Open base RS_Open({slot + 1})\n" + error + old,
       "declare the sink method"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.fault);
    // A fresh folder for each case keeps files written by an earlier one out of the next.
    test_support::TempDir folder;
    const ToolRun run = Generate(folder, f.routes);
    // Shell returns the wait status of pclose, or -1 if the command could not be started, so only
    // the comparison with zero is meaningful; an exit code of 1 reads 256 on Linux.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(f.error), std::string::npos) << run.output;
  }
}

}  // namespace
