#pragma once

#include <cstdint>

#include "data/DataType.h"
#include "data/TableFileFormat.h"

// How each table type is laid out in its file and held in the deposit.
enum class eTableLayout {
  None,             // no table
  Keyed,            // fixed-size records in an ordered map
  Single,           // one record
  PickUpLists,      // type 5
  CampaignList,     // type 6
  Campaign,         // type 7, one campaign per file
  ResourceFarming,  // type 17
  OperationArea,    // type 19
  ClanBuildings,    // type 27, served as types 28 to 33
  SeasonUnits       // type 34
};

// Which field of a record a keyed table is keyed by, or a position lookup compares.
enum class eRecordField { None, RecordNumber, U8At0, U8At1, U16At0, U16At2, U32At0 };

struct TableLayout {
  eTableLayout layout;
  bool hasReader;       // a file header may name the type
  uint16_t recordSize;  // of keyed and single records
  eRecordField key;
  eRecordField locField;
};

// The layout of a table type; types without a table (36 and above) give eTableLayout::None.
const TableLayout& TableLayoutOf(unsigned type);

// The value of a record field; RecordNumber is the record's number in its file.
uint32_t ReadRecordKey(eRecordField field, const uint8_t* record, uint32_t recordNumber);

// Checks the header against the buffer: eDataLoad_VersionError unless the version is 1,
// eDataLoad_LengthError when the buffer is shorter than the header or the total length differs
// from the buffer's, else eDataLoad_OK.
int CheckTableHeader(const uint8_t* buffer, unsigned length);

// The record count of a checked header (the list count for some list layouts).
uint16_t TableRecordCount(const uint8_t* buffer);

// True when count items of itemSize bytes from offset lie inside the buffer.
bool FitsInBuffer(unsigned length, uint64_t offset, uint64_t count, uint64_t itemSize);
