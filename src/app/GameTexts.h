#pragma once

// The downloaded texts of the current language by number (see CDataFileLoader): null while a
// text is missing.
const char* UIText(unsigned short id);
const char* SystemText(unsigned short id);
