// The PowerBlock report: every block of a program with its fields
// and the blocks that refer to it, in a print job of its own.
#pragma once

#include <windows.h>

#include <vector>

class TProgram;
struct PowerBlockData;
struct Symbol;
struct VerifyField;

// The data of every live block of the tree in name order, at most limit.
void CollectBlocks(Symbol* pNode, std::vector<PowerBlockData*>& blocks, size_t limit);
// The n-th (1-based) of the row's "|"-separated choice names; false when the
// row is no radio group or has no such name.
bool RadioChoiceName(const VerifyField& row, int n, char* name, int size);
// Whether one of b's entry rows holds exactly a's name as its value.
bool BlockRefersTo(PowerBlockData* a, PowerBlockData* b, TProgram* pProgram);

// Prints the PowerBlock report of the program in a job of its own.
void PrintPowerBlockReport(TProgram* pProgram);
