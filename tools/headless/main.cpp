#include <iostream>

#include "HeadlessOptions.h"
#include "HeadlessRun.h"

// The client, headless: the whole start-up on the engine stand-in's clock against development
// servers on 127.0.0.1 (or a real update host), ending with "OK: …" or "FAILED at <stage>: …".
int main(int argc, char** argv) {
  std::string error;
  const std::optional<HeadlessOptions> options = ParseHeadlessOptions(argc, argv, error);
  if (!options) {
    std::cerr << error << '\n' << kHeadlessUsage;
    return 2;
  }
  CHeadlessRun run(*options, std::cout);
  return run.Run();
}
