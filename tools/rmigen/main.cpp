// rmigen: the interface compiler. Reads one interface description and writes the C++ proxy and
// stub of that interface, and the wire functions of the records it declares:
//
//   rmigen <description.idl> <output folder>
//
// writes <output folder>/<Name>.h and <Name>.cpp, where <Name> is the description's file name,
// which must be the interface's name. The build runs it through project_rmi (cmake/Rmi.cmake).
//
// The description language, the records and what is generated: README.md beside this file.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CodeWriter.h"
#include "IdlParser.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rmigen <description.idl> <output folder>\n";
    return 2;
  }
  const std::filesystem::path input = argv[1];
  const std::filesystem::path outputFolder = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input.string() << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    const rmigen::IdlInterface idl = rmigen::ParseIdl(text.str(), input.string());
    const std::string stem = input.stem().string();
    const rmigen::GeneratedCode code =
        rmigen::WriteInterface(idl, input.filename().string(), stem + ".h");
    std::filesystem::create_directories(outputFolder);
    if (!WriteFile(outputFolder / (stem + ".h"), code.header) ||
        !WriteFile(outputFolder / (stem + ".cpp"), code.source)) {
      std::cerr << outputFolder.string() << ": cannot write the generated files\n";
      return 1;
    }
  } catch (const rmigen::IdlError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
