// The measuring programs' large application: pages of blocks joined in
// rings by their "Done" exits, added to a program that has its "Main" page.
#pragma once

class Program;
class UIShellServices;

// Adds blocks to the main page and to new pages "P1", "P2", ... until the
// program holds nBlocks blocks more, nPerPage to a page; the number added.
int AddBenchBlocks(Program& rProgram, UIShellServices& rShell, int nBlocks, int nPerPage);
