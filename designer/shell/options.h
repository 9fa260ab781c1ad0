// The designer's options file: the option word and levels of [Main], the
// three named fonts that the user may change, the example of the
// user-defined sentence types, and the first blocks' default places.
#pragma once

#include <map>
#include <string>

#include "objects/uishell.h"

class Fonts;

// The option word's other bits (objects/uishell.h names those the object tree
// reads). Bit 0x2 is not used.
enum : unsigned {
    UIOPT_STATUS_LINE = 0x4,
    UIOPT_TOOL_BAR = 0x8,
    UIOPT_OLD_VARIABLE_TYPES = 0x40,
    UIOPT_CONFIRM_DELETES = 0x80,
    UIOPT_PRINT_FRAME = 0x200,
};

// The options file, addressed by its bare name: the profile functions find
// it in the Windows folder.
constexpr const char* kOptionsFileName = "TAMBERIX.INI";

// What the application object keeps of [Main]: the ten on/off options and
// the three levels, with the values a missing file gives.
struct UIOptionValues {
    unsigned nOptions = 0;
    int nDiagLevel = 4;    // 1 None, 2 Low, 4 Medium, 8 High
    int nLogLevel = 3;     // 1 Low, 2 Medium, 3 High
    int nLogInterval = 0;  // log lines between flushes
};

// Reads [Main] into the values (their option word gains the bits that read
// true) and replaces the named fonts of [Edit], [Palette] and [TextNote]
// that name a typeface. When "Old Variable Types" reads true the model is
// switched first, once, by the given call (ZelToggleBackTypes).
void ReadOptions(UIOptionValues& options, Fonts& fonts, void (*pfnToggleBackTypes)());

// Writes every key of [Main] that the exit writes, changed or not, and the
// three font sections with their four keys each.
void WriteOptions(const UIOptionValues& options, const Fonts& fonts);

// Writes the inactive example of the user-defined sentence types, unless
// the file already counts some.
void WriteExampleSentenceTypes();

// The places of [Default Positions] where a new page's first blocks go,
// each key read from the file once and remembered.
class DefaultPositions {
public:
    int Get(const char* lpszKey, int nDefault);

private:
    std::map<std::string, int> m_values;
};
