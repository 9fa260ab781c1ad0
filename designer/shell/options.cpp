#include "shell/options.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

const char kMain[] = "Main";
const char kSentenceTypes[] = "User Defined Multimedia Sentence Types";
const char kTypeCount[] = "Number of User Defined Types";

// The on/off options of [Main] in the order they are read and written.
struct BoolOption {
    const char* key;
    unsigned bit;
    bool on;  // without the key
};
const BoolOption kBoolOptions[] = {
    {"Status Line", UIOPT_STATUS_LINE, true},
    {"Tool Bar", UIOPT_TOOL_BAR, true},
    {"Smart Routing", UIOPT_SMART_ROUTING, true},
    {"Label Stub Gotos", UIOPT_LABEL_STUB_GOTOS, true},
    {"Confirm PB Deletes", UIOPT_CONFIRM_DELETES, false},
    {"Old Variable Types", UIOPT_OLD_VARIABLE_TYPES, false},
    {"Snap to Grid", UIOPT_SNAP_TO_GRID, true},
    {"Print Grid", UIOPT_PRINT_GRID, true},
    {"Print Frame", UIOPT_PRINT_FRAME, true},
    {"Auto Name", UIOPT_AUTO_NAME, false},
};

// The font sections and the named font each one keeps.
struct FontSection {
    const char* section;
    const char* font;
};
const FontSection kFontSections[] = {
    {"Edit", "powerblock_label"},
    {"Palette", "icon_label"},
    {"TextNote", "default_textnotes"},
};

// Only "TRUE", in any case, is true; any other text (1, YES, empty) is not.
bool ReadBool(const char* section, const char* key, bool on)
{
    char text[128] = {};
    GetPrivateProfileStringA(section, key, on ? "TRUE" : "FALSE", text, sizeof text, kOptionsFileName);
    return lstrcmpiA(text, "TRUE") == 0;
}

int ReadInt(const char* section, const char* key, int nDefault)
{
    return static_cast<int>(GetPrivateProfileIntA(section, key, nDefault, kOptionsFileName));
}

void WriteInt(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileStringA(section, key, text, kOptionsFileName);
}

// A section that names a typeface replaces its named font; one that does not
// (or a font the system cannot make) leaves the one there.
void ReadFont(const FontSection& entry, Fonts& fonts)
{
    char typeface[128] = {};
    GetPrivateProfileStringA(entry.section, "Font Typeface", "", typeface, sizeof typeface, kOptionsFileName);
    if (typeface[0] == '\0')
        return;
    FontObject* current = fonts.Find(entry.font);
    if (current == nullptr)
        return;
    int size = ReadInt(entry.section, "Font Size", current->GetHeight());
    int weight = ReadInt(entry.section, "Font Weight", current->GetWeight());
    int italic = ReadInt(entry.section, "Font Italic", current->IsItalic() ? 1 : 0);
    FontObject* font = new FontObject(entry.font, typeface, size, weight, italic != 0 ? TRUE : FALSE);
    if (font->GetFont() == nullptr) {
        UIMessageBox("Unable to create font %s", "Error!", MB_ICONWARNING, entry.font);
        delete font;
        return;
    }
    fonts.Add(font, true);
}

void WriteFont(const FontSection& entry, const Fonts& fonts)
{
    const FontObject* font = fonts.Find(entry.font);
    if (font == nullptr)
        return;
    WritePrivateProfileStringA(entry.section, "Font Typeface", font->GetTypeface(), kOptionsFileName);
    // The height the font was made with: it is the character height negated
    // wherever the system measures exactly, and it reads back as the same
    // font where the measure rounds.
    WriteInt(entry.section, "Font Size", font->GetHeight());
    WriteInt(entry.section, "Font Weight", font->GetWeight());
    WriteInt(entry.section, "Font Italic", font->IsItalic() ? 1 : 0);
}

}  // namespace

void ReadOptions(UIOptionValues& options, Fonts& fonts, void (*pfnToggleBackTypes)())
{
    for (const BoolOption& option : kBoolOptions) {
        if (!ReadBool(kMain, option.key, option.on))
            continue;
        // The model offers the obsolete types only once it is switched.
        if (option.bit == UIOPT_OLD_VARIABLE_TYPES && pfnToggleBackTypes != nullptr)
            pfnToggleBackTypes();
        options.nOptions |= option.bit;
    }
    options.nDiagLevel = ReadInt(kMain, "Diag Level", 4);
    options.nLogLevel = ReadInt(kMain, "Log Level", 3);
    options.nLogInterval = ReadInt(kMain, "Log Interval", 0);
    for (const FontSection& entry : kFontSections)
        ReadFont(entry, fonts);
}

void WriteOptions(const UIOptionValues& options, const Fonts& fonts)
{
    for (const BoolOption& option : kBoolOptions)
        WritePrivateProfileStringA(kMain, option.key, (options.nOptions & option.bit) ? "TRUE" : "FALSE",
                                   kOptionsFileName);
    WriteInt(kMain, "Diag Level", options.nDiagLevel);
    WriteInt(kMain, "Log Level", options.nLogLevel);
    WriteInt(kMain, "Log Interval", options.nLogInterval);
    for (const FontSection& entry : kFontSections)
        WriteFont(entry, fonts);
}

void WriteExampleSentenceTypes()
{
    if (ReadInt(kSentenceTypes, kTypeCount, 0) != 0)
        return;
    // The count stays 0, so the example waits until the user raises it.
    WritePrivateProfileStringA(kSentenceTypes, kTypeCount, "0", kOptionsFileName);
    WritePrivateProfileStringA(kSentenceTypes, "User Defined Media 1", "Voice", kOptionsFileName);
    WritePrivateProfileStringA(kSentenceTypes, "User Defined Name 1", "Example", kOptionsFileName);
    WritePrivateProfileStringA(kSentenceTypes, "User Defined Language Table 1", "12", kOptionsFileName);
}

int DefaultPositions::Get(const char* lpszKey, int nDefault)
{
    auto found = m_values.find(lpszKey);
    if (found != m_values.end())
        return found->second;
    int value = ReadInt("Default Positions", lpszKey, nDefault);
    m_values.emplace(lpszKey, value);
    return value;
}
