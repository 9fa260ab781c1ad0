// The designer's block as the block-data timing programs stand it in, and the
// current block set's types with their block record definitions.
#pragma once

#include <windows.h>

#include "blockrecord/qvsoftpbv.h"
#include "zelapi.h"

// Pairs a block handle of the model library with its type, and releases neither itself; the
// library's block stays until its program is removed.
class ToolBlock : public QvDesignerBlock {
public:
    ToolBlock(ZelHandleType h, int type) : handle(h), type(type) {}
    // Hands out the object's own buffer, which holds three characters and the terminator and lives
    // as long as the block.
    char* GetNotes() override { return notes; }
    void SetDescription(const char*) override {}
    // Exit labels come from the model library, looked up by type, output number and handle.
    const char* GetExitLabel(int n) override { return ZelSDOGetOutputDataName(type, n, handle); }
    BOOL IsOutputShown(int) override { return TRUE; }
    ZelHandleType handle;
    int type;
    char notes[4] = "";
};

struct ToolBlockType {
    int type;
    WORD def;
    const char* name;
};

// The order is not numeric (142 stands between 408 and 409), so a type cannot be turned into an
// index by subtraction. The timing programs have the count of 24 written into them, so a new row
// means changing them too.
inline const ToolBlockType kToolBlockTypes[] = {
    {393, 23002, "Announcement"},
    {394, 23007, "Call Transfer"},
    {395, 23012, "Day Control"},
    {396, 23022, "End"},
    {397, 23009, "Express Voice Messaging"},
    {398, 23016, "Fax Send"},
    {399, 23017, "Fax Item Maintenance"},
    {400, 23019, "Remote Activation"},
    {401, 23023, "Continue"},
    {402, 23001, "Menu"},
    {403, 23005, "Language Select"},
    {404, 23020, "Multimedia Messaging"},
    {405, 23003, "Thru-Dial"},
    {406, 23006, "Time Control"},
    {407, 23018, "Voice Item Maintenance"},
    {408, 23014, "Rotary Dial"},
    {142, 23013, "Begin"},
    {409, 23015, "Imported Application"},
    {410, 23008, "Date Control"},
    {411, 23010, "Password Check"},
    {412, 23011, "Express Fax Messaging"},
    {413, 23004, "Fax Select"},
    {414, 23021, "Speech Activated (SA) Messaging"},
    {415, 23025, "Custom Commands"},
};
