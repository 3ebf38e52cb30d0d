// rmigen: the interface compiler. Reads one interface description and writes the C++ proxy and
// stub of that interface:
//
//   rmigen <description.idl> <output folder>
//
// writes <output folder>/<Name>.h and <Name>.cpp, where <Name> is the description's file name,
// which must be the interface's name. The build runs it through project_rmi (cmake/Rmi.cmake).
//
// The description language
// ------------------------
// One file describes one interface. `//` starts a comment that runs to the end of the line.
//
//   include "data/records/UnitRecords.h"     // headers the generated header includes, in order
//   record _sDBUnitInfo                       // a record type used below
//
//   interface GS2C = 25001 {                  // namespace name and first RMI id
//     RS_LogInGS(int64 serverTime)            // gets 25001
//     RS_LogInGSError(int32 code)             // gets 25002: ids follow declaration order
//   }
//
// `interface Net::ZedidE2R = 63001 nameless { ... }` puts the interface in a nested namespace;
// `nameless` makes every call name (RmiName_*) the empty text, as the engine's own interfaces
// have. Each message is a name and its arguments, a type then a name each, separated by commas;
// a `;` after a message or a declaration is allowed.
//
// Argument types and their C++ forms:
//   bool, int8 (signed char), uint8 (unsigned char), int16 (short), uint16 (unsigned short),
//   int32 (int), uint32 (unsigned int), int64 (long long), uint64 (unsigned long long), float,
//   double, HostID, ErrorType: their own little-endian bytes;
//   LogCategory: one byte;
//   string (std::string, UTF-8), wstring (std::wstring): the message's text form;
//   bytes (Net::ByteArray): compact count and the bytes;
//   Guid: 16 raw bytes; AddrPort: 16 address bytes and the port; NamedAddrPort: text and port;
//   map<K, V> (Net::CFastMap<K, V>): K one of uint16, uint64, Guid; V a fixed-width type other
//     than LogCategory, Guid, AddrPort, bytes or a record;
//   array<T> (std::vector<T>): compact count, then the elements; T anything but map or array;
//   a declared record: its hand-written wire functions, declared in the record's own namespace
//     so that argument-dependent lookup finds them from the engine's templates:
//       Net::CMessage& operator<<(Net::CMessage&, const R&);
//       bool Read(Net::CMessage&, R&);   // false when the record is cut short
//
// Generated, in the interface's namespace: `Rmi_<Message>` (each id), `g_RmiIDList` and
// `g_RmiIDListCount`; class `Proxy` (Net::IRmiProxy) with two overloads per message, one host
// and a host list, both returning what RmiSend returns; class `Stub` (Net::IRmiStub) with one
// virtual handler per message returning false unless overridden, and the dispatch of received
// calls. Both halves are always written: the side that sends an interface uses its Proxy, the
// side that receives it its Stub.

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
