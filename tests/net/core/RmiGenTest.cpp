/*
 * Runs the interface compiler as a separate process on small descriptions and checks its exit
 * status, its messages and the files it leaves behind. Every test owns a temporary folder; Compile
 * writes the description there, starts the program with the folder's "out" path as its target and
 * returns status and text together. The first test expects success, the other two a non-zero
 * status along with a particular message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "devserver/TempDir.h"

// The interface compiler's checks of a description.
namespace {

struct CompilerRun {
  int status;
  std::string output;  // what it wrote to standard error
};

// Runs the compiler on a description written to <folder>/<fileName>.
CompilerRun Compile(const test_support::TempDir& folder, const std::string& fileName,
                    const std::string& description) {
  folder.write(fileName, description);
  // popen reads only standard output, so 2>&1 sends the error text down the same pipe. The single
  // quotes keep a folder path with spaces in one piece.
  const std::string command = std::string(RMIGEN_PATH) + " '" + folder.path() + "/" + fileName +
                              "' '" + folder.path() + "/out' 2>&1";
  // When popen fails the status stays -1 and the output empty, so a test expecting success fails
  // on the status and a test expecting an error fails on the missing text.
  CompilerRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  // A line longer than 255 characters arrives in several pieces, which the loop joins again.
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  // pclose gives the wait status, not the plain exit code, so the tests only compare it with 0.
  run.status = pclose(pipe);
  return run;
}

TEST(RmiGen, WritesHeaderAndSourceNamedAfterTheDescription) {
  test_support::TempDir folder;
  // The first message ends with a semicolon and the second does not; both forms must compile.
  const CompilerRun run = Compile(folder, "C2AS.idl",
                                  "// requests\ninterface C2AS = 10001 {\n  RQ_CreateAccount();\n"
                                  "  RQ_LogInAS(string id, int32 type, string extra)\n}\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/out/C2AS.h"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/out/C2AS.cpp"));
}

TEST(RmiGen, RefusesFaultyDescriptions) {
  const struct {
    const char* fault;
    const char* description;
    const char* error;
  } cases[] = {
      {"unknown type", "interface T = 100 { M(int a) }", "T.idl:1: unknown type int"},
      {"undeclared record", "interface T = 100 {\n M(_sRecord r) }",
       "T.idl:2: unknown type _sRecord (a record must be declared with 'record')"},
      {"map key", "interface T = 100 { M(map<int32, uint64> m) }",
       "map keys are uint16, uint64 or Guid, not int32"},
      {"map of texts", "interface T = 100 { M(map<uint16, string> m) }",
       "map values cannot be string"},
      {"nested containers", "interface T = 100 { M(array<array<int32>> a) }",
       "array of array is not supported"},
      {"message twice", "interface T = 100 { M() M() }", "message M declared twice"},
      {"argument twice", "interface T = 100 { M(int32 a, bool a) }", "argument a named twice in M"},
      {"argument named like a message", "interface T = 100 { M(int32 N) N() }",
       "argument N has the name of a message"},
      {"reserved argument", "interface T = 100 { M(int32 rmiContext) }",
       "'rmiContext' is a name of the generated methods"},
      {"reserved message", "interface T = 100 { RmiSend() }",
       "'RmiSend' is a name of the generated classes"},
      {"ids past 65535", "interface T = 65535 { M() N() }", "RMI id 65536 is above 65535"},
      {"id 0", "interface T = 0 { M() }", "RMI ids are 1 to 65535"},
      {"no messages", "interface T = 100 { }", "an interface needs at least one message"},
      {"record twice", "record _sA\nrecord _sA\ninterface T = 100 { M() }",
       "T.idl:2: record _sA declared twice"},
      {"missing brace", "interface T = 100 M()", "expected '{', found 'M'"},
      {"two interfaces", "interface T = 100 { M() } interface U = 200 { N() }",
       "expected the end of the file after the interface, found 'interface'"},
      {"unterminated include", "include \"a.h\ninterface T = 100 { M() }", "unterminated text"},
      {"stray character", "interface T = 100 { M(int32 a) $ }", "unexpected character '$'"},
  };
  // The cases share the folder and the file name T.idl, which is why their interfaces are called
  // T.
  test_support::TempDir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const CompilerRun run = Compile(folder, "T.idl", c.description);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
  }
}

TEST(RmiGen, InterfaceNameMustMatchTheFileName) {
  test_support::TempDir folder;
  // Only the last part of the qualified name counts: Net::GS2D is compared as GS2D with the file
  // name GS2C.
  const CompilerRun run = Compile(folder, "GS2C.idl", "interface Net::GS2D = 25001 { M() }");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("interface GS2D must be described in GS2D.idl"), std::string::npos)
      << run.output;
}

}  // namespace
