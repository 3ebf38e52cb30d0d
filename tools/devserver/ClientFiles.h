#pragma once

#include "devserver/TempDir.h"

// The client's own files that the game data set leaves out, for the headless program and the
// tests of the screens: what the app is packaged with, and the downloaded screen files.
namespace test_support {

// Below an asset folder: the language strings (texts 1 to 201 of every language, which covers
// the updater's popups), the simple popup's sheet "internalui/ui.plist" and the updater's
// sheet "updater/updater.plist", each with its texture.
void writePackagedClientFiles(const TempDir& assets);

// The updater's packaged sheet: one 40 x 30 frame per image the update scene takes.
void writeUpdaterSheet(const TempDir& assets);

// Below a writable (or served) folder: the message popup's layout (labels 102 and 103, one
// OK button in menu 104).
void writeDownloadedClientFiles(const TempDir& writable);

}  // namespace test_support
