// Scene files: a page's blocks and goto lines as text, one line each, so
// that a page whose lines route badly becomes a ready-made test fixture.
//
//   # a comment
//   block <type> <x> <y> <shown> "<name>"
//   goto "<from block>" "<output>" "<target block>"
//
// Positions are model units; <shown> holds one digit per output connector
// of the block, in the definition's order: 1 shown, 0 hidden ("-" for a
// block without outputs, "*" for the type's own choice). Names stand in
// double quotes and hold none.
#pragma once

#include <string>

class Page;

// Adds the scene's blocks and lines to the page (its program's palette
// gives the block types); the lines are made with no segments, waiting to
// be routed. False with the line number and the reason in error at the
// first line it cannot take; what was added before stays.
bool LoadScene(const std::string& text, Page& page, std::string& error);

// The page's blocks and lines as a scene.
std::string DumpScene(Page& page);
