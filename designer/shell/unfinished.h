// The names of a program's unfinished blocks, as the Build check shows them
// in the status line and the batch build writes them into its log, and of
// the outputs that have no target, which no build can compile.
#pragma once

#include <cstddef>
#include <string>

class Program;

// "Incomplete blocks: " and "Page: Block" of every unfinished block of the
// pages a completeness scope looks at (0 every page, 1 all but "Main"), as
// many as nRoom characters hold, then how many more there are.
std::string UnfinishedBlocksText(const Program& rProgram, int nScope, size_t nRoom = std::string::npos);

// "Outputs without a target: " and "Page: Block \"Output\"" of every output
// that needs a target and has none (shown, hidden or switched on by its
// block's settings) on the pages of a completeness scope; empty when there
// is none.
std::string OutputsWithoutTargetText(const Program& rProgram, int nScope);
