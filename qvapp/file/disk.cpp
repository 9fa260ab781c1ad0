// The model part of a program file: the version record with its checks, the
// layout switches, and the two drivers over the sections.
#include "disk.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app.h"
#include "errors.h"
#include "palette.h"
#include "qvvlsfld.h"
#include "qvvlstyp.h"
#include "state.h"
#include "typedval.h"

namespace {

const float CURRENT_VERSION = 8.03f;

LayoutSwitches s_switches = {4, 3, 3, 4, 3, true};
int16_t s_reportMode = REPORT_ASK;
double s_lastVersion = 0;

int WriteVersionRecord()
{
    AbstrRecord record;
    record.AddField(new STRING_Field("Version", 9));
    char tag[16];
    const float target = GetTargetVersion();
    if (target != CURRENT_VERSION)
        GetVersionTag(target, tag);
    else
        std::strcpy(tag, "ZELV8.03");
    record.GetField(0)->SetValue(tag);
    if (!WriteSectionTag(SECTION_VERSION, 0) || !record.WriteText(SECTION_VERSION) || !WriteSectionTag(SECTION_VERSION, 1))
        return ZEL_E_WRITE_FILE;
    return 0;
}

// The version text from its fifth character on, as a number; "2.0A" is 2.001.
double VersionOf(const char* tag)
{
    const char* text = std::strlen(tag) > 4 ? tag + 4 : "";
    if (std::strncmp(text, "2.0A", 4) == 0)
        return 2.001;
    return std::atof(text);
}

// Lines before "{VERSION}" are the designer's header, or sections this
// library keeps beyond the specified layout.
int ReadVersionRecord(int* pRefused, TProgram* pProgram)
{
    *pRefused = 0;
    char buffer[64] = {};
    CString line;
    for (;;) {
        if (!ReadRecordLine(line))
            return ZEL_E_BAD_FILE;
        if (std::strcmp(line, "{VERSION}") == 0)
            break;
        const int extension = ReadExtensionSection(line, pProgram);
        if (extension < 0 || extension == LOAD_STOPPED)
            return extension;
    }
    AbstrRecord record;
    record.AddField(new STRING_Field("Version", 9));
    const int read = record.ReadText(SECTION_VERSION);
    if (read == RECORD_END_OF_STREAM)
        return ZEL_E_BAD_FILE;
    if (read == RECORD_MALFORMED) {
        if (!ReportLoadSaveError(&s_reportMode, "Invalid file header found.\n Continue Loading?", 11))
            return LOAD_STOPPED;
        // Going on without a version: the file counts as refused, since
        // nothing says the readers can take it.
        *pRefused = 1;
        return 0;
    }
    std::memcpy(buffer, record.GetField(0)->Value(), 9);
    ReadRecordLine(line);  // "{EndofVersion}", not looked at

    s_lastVersion = VersionOf(buffer);
    pProgram->m_fFileVersion = s_lastVersion;
    SetLayoutSwitches(s_lastVersion);
    if (std::strncmp(buffer, "ZELV", 4) != 0) {
        *pRefused = 1;
    } else {
        char mine[6] = {}, current[6] = "8.03";
        std::memcpy(mine, buffer + 4, 5);
        *pRefused = std::atof(mine) > std::atof(current) ? 1 : 0;
    }
    return 0;
}

}  // namespace

const LayoutSwitches& GetLayoutSwitches()
{
    return s_switches;
}

void SetLayoutSwitches(double v)
{
    // Every value the file keeps beyond the specified layout is in the
    // newest layout of the structure-type catalogue.
    SetStructLayoutRevision(15);
    LayoutSwitches& s = s_switches;
    s.SkipWord = v >= 1.5;
    if (v < 2.0) {
        s = {1, 1, 1, 1, 1, v >= 1.5};
    } else if (v <= 2.001) {
        s = {2, 1, 1, 2, 1, true};
    } else if (v <= 2.01) {
        s = {2, 2, 2, 2, 1, true};
    } else if (v <= 2.02) {
        s = {3, 3, 3, 2, 1, true};
    } else if (v <= 2.5) {
        s = {3, 3, 3, 3, 1, true};
    } else if (v < 3.08) {
        s = {3, 3, 3, 4, 1, true};
    } else if (v < 3.12) {
        s = {4, 3, 3, 4, 1, true};
    } else if (v < 4.03 || v == 4.03 || v == 4.04 || v == 4.05 || v == 4.06) {
        s = {4, 3, 3, 4, 2, true};
    } else {
        s = {4, 3, 3, 4, 3, true};
    }
}

void GetVersionTag(float version, char* text)
{
    if (version == 0.0f)
        std::strcpy(text, "ZELV8.03");
    else if (version - 5.06f < 0.01f)
        std::strcpy(text, "ZELV5.06");
    else if (version - 6.07f < 0.01f)
        std::strcpy(text, "ZELV6.07");
    else
        std::strcpy(text, "ZELV8.03");
}

int16_t* ReportMode()
{
    return &s_reportMode;
}

double LastReadFileVersion()
{
    return s_lastVersion;
}

int WriteProgramModel(FILE* pFile, std::iostream* pStream, int reportMode)
{
    SetRecordStream(pStream);
    s_reportMode = static_cast<int16_t>(reportMode);
    ResetFieldValueRecord();
    if (pFile == nullptr || pStream == nullptr)
        return ZEL_E_WRITE_FILE;
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return ZEL_E_WRITE_FILE;
    int result = WriteExtensionSections(pProgram);
    if (result == 0)
        result = WriteVersionRecord();
    if (result == 0)
        result = WriteSymbolsSection(pProgram);
    if (result == 0)
        result = WritePowerBlocksSection(pProgram);
    return result;
}

int ReadProgramModel(FILE* pFile, std::iostream* pStream, int reportMode)
{
    if (pStream != nullptr) {
        SetRecordStream(pStream);
        s_reportMode = static_cast<int16_t>(reportMode);
        ResetFieldValueRecord();
    }
    if (pFile == nullptr)
        return ZEL_E_BAD_FILE;
    // The older binary layout is not read by this library.
    if (pStream == nullptr)
        return ZEL_E_BAD_FILE;
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return ZEL_E_BAD_FILE;
    ResetExtensionState();
    int refused = 0;
    int result = ReadVersionRecord(&refused, pProgram);
    if (result != 0)
        return result;
    if (refused)
        return ZEL_E_BAD_VERSION;
    result = ReadSymbolsSection(pProgram);
    if (result == 0)
        result = ApplyExtensionsAfterSymbols(pProgram);
    if (result == 0)
        result = ReadPowerBlocksSection(pProgram);
    if (result == 0)
        result = ApplyExtensionsAfterBlocks(pProgram);
    return result;
}
