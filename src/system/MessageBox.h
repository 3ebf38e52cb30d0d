#pragma once

#include <string>
#include <vector>

// Stand-in for the platform's modal message box: every box shown is recorded (and logged),
// so tests can see what a player would have been shown.
namespace engine {

struct MessageBoxRecord {
  std::string text;
  std::string title;
};

void messageBox(const std::string& text, const std::string& title);

std::vector<MessageBoxRecord> shownMessageBoxes();
void clearMessageBoxes();

}  // namespace engine
