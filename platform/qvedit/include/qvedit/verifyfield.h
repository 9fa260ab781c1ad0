// The descriptor of one block field. The editor library holds tables of
// these by id and the model library holds the rest, so both read this one
// declaration. Texts and tables are static and live for the process.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct VerifyField {
    char Name[32];                // unique within the table; label text and look-up key; empty ends a table
    uint8_t UIElement;            // 1 check box, 2 radio group, 3 entry field, 5 list field (0 and 6-255 act as 3)
    uint8_t FieldRepresentation;  // entry fields: 1 constant only, 2 reference or free text, 3 reference or constant
    int16_t ScalarType;           // data type code of the constant held or expected
    uintptr_t ControlPtr;  // form control while a form is open; in a type's table 0, or 1 on an exit that may stay open
    int8_t NumRadioInArray;   // radio choice count (negative: stored from 0); list fields: parameter set number
    uint8_t RadioCheckBase;   // value of a ticked check box; base of a positive radio group's value
    int16_t FieldOffset;      // byte offset in the data area: a word, or an 18-byte reference slot
    uint32_t Allowed1;        // accepted reference types 0-31 (structure ids 100-131)
    uint32_t Allowed2;        // accepted reference types 32-63 (structure ids 132-163)
    int16_t AddStructs;       // structure mode of the filter: -1 every, 1 the one in StructNum, 2 by mask or size
    int16_t StructNum;        // structure id or size for AddStructs
    int16_t WholeArray;       // above 0: a reference may name a whole array
    int16_t MinNumber;        // carried with the filter; no check reads it
    int16_t StrSize;          // storage size of a string constant
    double MinValRange;       // lower bound of a numeric constant
    double MaxValRange;       // upper bound of a numeric constant
    uint8_t NeedItBeInRange;  // 1: constants are tested (SpecialRange, else the bounds)
    uint8_t SpecialRange;     // format check of a constant: 0 none, 1-5, 8-11
    uint8_t CanFieldBeBlank;  // 1: may stay empty without making the block incomplete
    uint8_t CanFieldBeWrong;  // 1: a name that names nothing yet is accepted with a warning
    uint8_t SkipMe;           // 1: forms and their checks leave the field out
    const char* GotoStrs;     // non-null marks an exit; its label on the block icon
    uint8_t GotoNotOnIcon;    // exit flags: 1 not drawn, 4 failure class, 8 class member; 2, 16 drawing flags
    const void* GrayTab;      // the field's change table, or null
    int16_t ControlIndex;     // carried with the descriptor; 0 in the model's tables
    const char* InitValue;    // default applied to a new block
    const char* RadioNames;   // radio choice texts separated by "|"
};

#pragma pack(pop)

// The four filter members lie together, followed by WholeArray and MinNumber:
// change rules copy these 16 bytes as one filter.
static_assert(offsetof(VerifyField, AddStructs) == offsetof(VerifyField, Allowed1) + 8, "filter members adjacent");
static_assert(offsetof(VerifyField, StrSize) - offsetof(VerifyField, Allowed1) == 16, "16-byte filter");
#if !defined(_WIN64)
static_assert(sizeof(VerifyField) == 102, "a field descriptor is 102 bytes");
#endif
