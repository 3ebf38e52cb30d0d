/*
 * Turns the command line into a HeadlessOptions value, or into nothing plus an error text. One
 * pass over the arguments compares each with the known flags, and flags with a value consume the
 * next argument as well. Numbers go through one range check, and whole numbers are checked again
 * before they are narrowed. Conflicts between flags are judged after the pass, so the order of the
 * flags does not matter.
 */
#include "HeadlessOptions.h"

#include <cstdlib>
#include <string_view>

// Kept by hand: a flag or fault name added to the parser below needs its entry here too.
const char* const kHeadlessUsage =
    "usage: headless [--update-url URL] [--account-port PORT] [--servers-only] [--realtime]\n"
    "                [--data DIR] [--dump] [--update-limit SECONDS] [--login-limit SECONDS]\n"
    "                [--battle-limit SECONDS] [--no-nation] [--prewritten-settings]\n"
    "                [--until-base-camp] [--rounds N] [--faults]\n"
    "                [--fault no-account-server|refuse-server-list|bad-crc|cut-in-base-camp]\n";

namespace {

constexpr double kMaxRounds = 1000;

// The whole text must be a number: "10s" fails on the rest, "" on having no digits. The range test
// is negated so that NaN, for which both comparisons are false, is refused too. out is written
// only on success.
bool ParseNumber(const char* text, double low, double high, double& out) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error) {
  HeadlessOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps past the value, so the loop does not read it as a flag. Whatever follows is taken:
    // "--data --dump" sets the folder to "--dump".
    const auto takesValue = [&] {
      if (!value) error = std::string(flag) + " needs a value";
      else ++i;
      return value != nullptr;
    };
    double number = 0;
    if (flag == "--servers-only") {
      options.serversOnly = true;
    } else if (flag == "--realtime") {
      options.realtime = true;
    } else if (flag == "--dump") {
      options.dump = true;
    } else if (flag == "--no-nation") {
      options.nationless = true;
    } else if (flag == "--prewritten-settings") {
      options.prewrittenSettings = true;
    } else if (flag == "--until-base-camp") {
      options.stopAfterBaseCamp = true;
    } else if (flag == "--faults") {
      options.faults = true;
    } else if (flag == "--update-url") {
      if (!takesValue()) return std::nullopt;
      // Trailing slashes go, so "host//" becomes "host". A value of slashes alone ends up empty,
      // which counts as no URL in the check after the loop.
      options.updateUrl = value;
      while (!options.updateUrl.empty() && options.updateUrl.back() == '/') options.updateUrl.pop_back();
    } else if (flag == "--data") {
      if (!takesValue()) return std::nullopt;
      options.dataDir = value;
    } else if (flag == "--account-port" || flag == "--update-limit" || flag == "--login-limit" ||
               flag == "--battle-limit") {
      if (!takesValue()) return std::nullopt;
      const bool port = flag == "--account-port";
      // The range is tested first, which keeps the cast defined; the cast then exposes fractions,
      // as 80.5 becomes 80 and differs. Port 0 passes, while a limit of 0 seconds does not.
      if (!ParseNumber(value, port ? 0 : 0.001, port ? 65535 : 3600, number) ||
          (port && number != static_cast<uint16_t>(number))) {
        error = std::string(flag) + ": bad value " + value;
        return std::nullopt;
      }
      if (port) options.accountPort = static_cast<uint16_t>(number);
      else if (flag == "--update-limit") options.updateLimitSeconds = number;
      else if (flag == "--login-limit") options.loginLimitSeconds = number;
      else options.battleLimitSeconds = number;
    } else if (flag == "--rounds") {
      if (!takesValue()) return std::nullopt;
      // Same two checks as for the port: 2.5 is refused, "1e3" is accepted as 1000.
      if (!ParseNumber(value, 1, kMaxRounds, number) || number != static_cast<unsigned>(number)) {
        error = "--rounds: bad value " + std::string(value);
        return std::nullopt;
      }
      options.rounds = static_cast<unsigned>(number);
    } else if (flag == "--fault") {
      if (!takesValue()) return std::nullopt;
      const std::string_view name = value;
      // A single fault is held, so the last --fault given wins.
      if (name == "no-account-server") options.fault = HeadlessOptions::Fault::NoAccountServer;
      else if (name == "refuse-server-list") options.fault = HeadlessOptions::Fault::RefuseServerList;
      else if (name == "bad-crc") options.fault = HeadlessOptions::Fault::BadCrc;
      else if (name == "cut-in-base-camp") options.fault = HeadlessOptions::Fault::CutInBaseCamp;
      else {
        error = "--fault: unknown fault " + std::string(name);
        return std::nullopt;
      }
    } else {
      error = "unknown flag " + std::string(flag);
      return std::nullopt;
    }
  }
  // Checked only here because either flag may come first.
  if (options.faults && !options.updateUrl.empty()) {
    error = "--faults needs the development servers (no --update-url)";
    return std::nullopt;
  }
  return options;
}
