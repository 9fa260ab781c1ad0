// The measuring programs' large application: the main page and pages "P1",
// "P2", ... each a chain of finished blocks from its Begin block to an End
// (the main page) or a Continue block, so that the program is complete.
#pragma once

class Program;
class ShellServices;

// Replaces the main page's blocks but Begin and End by a chain of blocks
// and adds pages until the program holds nBlocks chained blocks, nPerPage
// to a page; the number added.
int AddBenchBlocks(Program& rProgram, ShellServices& rShell, int nBlocks, int nPerPage);
