#pragma once

#include "devserver/TempDir.h"

// The client's own files that the game data set leaves out, for the headless program and the
// tests of the screens: what the app is packaged with, and the downloaded screen files.
namespace test_support {

// Below an asset folder: the language strings (texts 1 to 319 of every language, which covers
// the updater's popups and the world view's captions), the world view's layout, the simple
// popup's sheet "internalui/ui.plist" and the updater's sheet "updater/updater.plist", each with
// its texture, and a tutorial script
// "tutorial/tutorial_%02d.xml" per language (thirteen tutorials).
void writePackagedClientFiles(const TempDir& assets);

// Below a writable (or served) folder: the message box's layout (writeMessagePopupLayout), the
// login scene's (the version and
// server labels 1002 and 1003, the Start button of event 2); the art of unit specifications 1
// to unitSpecs, the battle UI, unit overlay and effect art; the battle scene's layout and those
// of its control bar, dashboard, banners and result panel; the base camp scene's layout with
// its map art; the options family's (options, coupon popup, terms of use, nickname change and
// clan chat); and the sounds the effects name, each one silent MPEG frame.
void writeDownloadedClientFiles(const TempDir& writable, unsigned unitSpecs);

// One silent MPEG-1 layer III frame (128 kbit/s, 44.1 kHz): the smallest sound file a
// player accepts.
std::string silentSound();

}  // namespace test_support
