// The router's scenes made in code: small pages that each decide one cost,
// and the four large pages of the benchmark, written as scene text with the
// block types the palette offers.
#pragma once

#include <string>

class Icons;
class Page;

// Two block types of the palette: one with a single plain output, one with
// at least three that a new block shows, and the labels of those outputs
// (found with trial blocks on the page, which are gone again).
struct SceneTypes {
    int single = 0;
    std::string singleOutput;
    int multi = 0;
    std::string multiOutputs[3];
    bool ok = false;
};
SceneTypes FindSceneTypes(Icons& palette, Page& page);

// A block line and a goto line of a scene.
std::string SceneBlock(int type, const char* name, long x, long y);
std::string SceneGoto(const char* from, const std::string& output, const char* target);

// The benchmark's pages: 300 blocks with 400 lines; a chain of 80 blocks;
// 50 lines into one block; 60 blocks whose lines mostly run backwards.
std::string DenseScene(const SceneTypes& types);
std::string ChainScene(const SceneTypes& types);
std::string FanInScene(const SceneTypes& types);
std::string BackwardScene(const SceneTypes& types);
