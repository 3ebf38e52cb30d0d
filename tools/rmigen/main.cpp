// rmigen: the interface compiler. Reads one interface description and writes the C++ proxy and
// stub of that interface, and the wire functions of the records it declares:
//
//   rmigen <description.idl> <output folder>
//
// writes <output folder>/<Name>.h and <Name>.cpp, where <Name> is the description's file name,
// which must be the interface's name. The build runs it through project_rmi (cmake/Rmi.cmake).
//
//   rmigen routes sinks|recorders|families <routes> <output folder> <description.idl>...
//   rmigen routes overrides <routes> <output folder> <base header> <description.idl>...
//
// read a reply route table with the descriptions it routes and write SceneSinks.h, the
// recording sinks of tests (RecordingSinks.h), the base camp's family handlers' owner
// (BaseCampReplies.h), or RoutedReplies.h and RoutedReplies.cpp (project_reply_routes in
// cmake/Rmi.cmake).
//
// The description language, the records and what is generated: README.md beside this file.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CodeWriter.h"
#include "IdlParser.h"
#include "RouteWriter.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

bool ReadFile(const std::filesystem::path& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  content = text.str();
  return true;
}

int Routes(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  const int firstDescription = mode == "overrides" ? 6 : 5;
  if ((mode != "sinks" && mode != "recorders" && mode != "families" && mode != "overrides") ||
      argc <= firstDescription) {
    std::cerr << "usage: rmigen routes sinks|recorders|families <routes> <output folder> "
                 "<description.idl>...\n"
              << "       rmigen routes overrides <routes> <output folder> <base header> "
                 "<description.idl>...\n";
    return 2;
  }
  const std::filesystem::path routesPath = argv[3];
  const std::filesystem::path outputFolder = argv[4];
  std::vector<rmigen::IdlInterface> interfaces;
  interfaces.reserve(static_cast<size_t>(argc - firstDescription));
  std::string text;
  for (int i = firstDescription; i < argc; ++i) {
    if (!ReadFile(argv[i], text)) {
      std::cerr << argv[i] << ": cannot be read\n";
      return 1;
    }
    interfaces.push_back(rmigen::ParseIdl(text, argv[i]));
  }
  std::vector<const rmigen::IdlInterface*> pointers;
  for (const rmigen::IdlInterface& idl : interfaces) pointers.push_back(&idl);
  if (!ReadFile(routesPath, text)) {
    std::cerr << routesPath.string() << ": cannot be read\n";
    return 1;
  }
  const rmigen::RouteTable table = rmigen::ParseRoutes(text, routesPath.string(), pointers);
  const std::string routesName = routesPath.filename().string();
  std::filesystem::create_directories(outputFolder);
  bool written = false;
  if (mode == "sinks") {
    written = WriteFile(outputFolder / "SceneSinks.h", rmigen::WriteSceneSinks(table, routesName));
  } else if (mode == "recorders") {
    written = WriteFile(outputFolder / "RecordingSinks.h", rmigen::WriteRecordingSinks(table, routesName));
  } else if (mode == "families") {
    written = WriteFile(outputFolder / "BaseCampReplies.h",
                        rmigen::WriteReplyFamilies(table, routesName));
  } else {
    const rmigen::GeneratedOverrides code =
        rmigen::WriteReplyOverrides(table, routesName, argv[5]);
    written = WriteFile(outputFolder / "RoutedReplies.h", code.declarations) &&
              WriteFile(outputFolder / "RoutedReplies.cpp", code.source);
  }
  if (!written) {
    std::cerr << outputFolder.string() << ": cannot write the generated files\n";
    return 1;
  }
  return 0;
}

// Writes the proxy and stub of one description.
int Interface(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rmigen <description.idl> <output folder>\n";
    return 2;
  }
  const std::filesystem::path input = argv[1];
  const std::filesystem::path outputFolder = argv[2];
  std::string text;
  if (!ReadFile(input, text)) {
    std::cerr << input.string() << ": cannot be read\n";
    return 1;
  }
  const rmigen::IdlInterface idl = rmigen::ParseIdl(text, input.string());
  const std::string stem = input.stem().string();
  const rmigen::GeneratedCode code =
      rmigen::WriteInterface(idl, input.filename().string(), stem + ".h");
  std::filesystem::create_directories(outputFolder);
  if (!WriteFile(outputFolder / (stem + ".h"), code.header) ||
      !WriteFile(outputFolder / (stem + ".cpp"), code.source)) {
    std::cerr << outputFolder.string() << ": cannot write the generated files\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc > 1 && std::string(argv[1]) == "routes") return Routes(argc, argv);
    return Interface(argc, argv);
  } catch (const rmigen::IdlError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
