#pragma once

// A packaged language string (readable before any download): null while no CDataFileMgr
// exists or the text is missing.
const char* PackagedText(unsigned short language, unsigned short id);
// The same in the language saved in the settings (0 while none are loaded).
const char* PackagedTextInSavedLanguage(unsigned short id);
