// The model part of a program file: the version record with its checks, the
// layout switches, and the two drivers over the sections.
#include "file/disk.h"

#include <bwcc/bwcc.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "catalogue/qvvlsvar.h"
#include "model/app.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/palette.h"
#include "model/prompts.h"
#include "model/sysvar.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

const float CURRENT_VERSION = 8.03f;

int WriteVersionRecord()
{
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Version", 9));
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
int ReadVersionRecord(int* pRefused, ModelFileContext& context)
{
    *pRefused = 0;
    char buffer[64] = {};
    CString line;
    for (;;) {
        if (!ReadRecordLine(line))
            return ZEL_E_BAD_FILE;
        if (std::strcmp(line, "{VERSION}") == 0)
            break;
        const int extension = ReadExtensionSection(context, line);
        if (extension < 0 || extension == LOAD_STOPPED)
            return extension;
    }
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Version", 9));
    const int read = record.ReadText(SECTION_VERSION);
    if (read == RECORD_END_OF_STREAM)
        return ZEL_E_BAD_FILE;
    if (read == RECORD_MALFORMED) {
        if (!ReportLoadSaveError(&context.reportMode, "Invalid file header found.\n Continue Loading?", 11))
            return LOAD_STOPPED;
        // Going on without a version: the file counts as refused, since
        // nothing says the readers can take it.
        *pRefused = 1;
        return 0;
    }
    std::memcpy(buffer, record.GetField(0)->Value(), 9);
    ReadRecordLine(line);  // "{EndofVersion}", not looked at

    const double version = VersionOf(buffer);
    context.pProgram->m_fFileVersion = version;
    SetLayoutSwitches(context, version);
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

ModelFileContext::ModelFileContext(TProgram* pProgram_, int reportMode_)
    : pProgram(pProgram_), reportMode(REPORT_ASK), switches(), structLayoutRevision(NEWEST_LAYOUT_REVISION)
{
    Reset(reportMode_);
}

void ModelFileContext::Reset(int reportMode_)
{
    reportMode = static_cast<int16_t>(reportMode_);
    switches = LayoutSwitchesOf(8.03);
    structLayoutRevision = NEWEST_LAYOUT_REVISION;
    BuildFieldValueRecord(fieldValueRecord);
    blockRecord.Clear();
    pageTypes.clear();
    values.clear();
    structures.clear();
    endBlockExits.clear();
}

void SetLayoutSwitches(ModelFileContext& context, double v)
{
    context.switches = LayoutSwitchesOf(v);
    // Every value the file keeps beyond the specified layout is in the
    // newest layout of the structure-type catalogue.
    context.structLayoutRevision = NEWEST_LAYOUT_REVISION;
}

LayoutSwitches LayoutSwitchesOf(double v)
{
    LayoutSwitches s;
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
    return s;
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

int WriteProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode)
{
    SetRecordStream(pStream);
    if (pFile == nullptr || pStream == nullptr || pProgram == nullptr)
        return ZEL_E_WRITE_FILE;
    ModelFileContext context(pProgram, reportMode);
    RecordWriteBatch batch;
    int result = WriteExtensionSections(context);
    if (result == 0)
        result = WriteVersionRecord();
    if (result == 0)
        result = WriteSymbolsSection(context);
    if (result == 0)
        result = WritePowerBlocksSection(context);
    if (!batch.Flush() && result == 0)
        result = ZEL_E_WRITE_FILE;
    return result;
}

int ReadProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode)
{
    if (pStream != nullptr)
        SetRecordStream(pStream);
    if (pFile == nullptr)
        return ZEL_E_BAD_FILE;
    if (pProgram == nullptr)
        return ZEL_E_BAD_FILE;
    // The binary reader asks no questions.
    ModelFileContext context(pProgram, pStream != nullptr ? reportMode : REPORT_GO_ON);
    if (pStream == nullptr)
        return ReadBinaryProgramModel(context, pFile);
    int refused = 0;
    int result = ReadVersionRecord(&refused, context);
    if (result != 0)
        return result;
    if (refused)
        return ZEL_E_BAD_VERSION;
    // The structure types stay as the sections before read them: the types
    // of the symbols and references are looked up by number from here on.
    struct StructIndexScope {
        TProgram* pProgram;
        ~StructIndexScope() { DropStructTypeIndex(pProgram); }
    } indexed{pProgram};
    IndexStructTypes(pProgram);
    result = ReadSymbolsSection(context);
    if (result == 0)
        result = ApplyExtensionsAfterSymbols(context);
    if (result == 0)
        result = ReadPowerBlocksSection(context);
    if (result == 0)
        result = ApplyExtensionsAfterBlocks(context);
    return result;
}

void ReportFileError(TProgram* pProgram, int code, std::ostream* log)
{
    if (log != nullptr)
        WriteErrorLine(*log, GetModelMessage(code));
    else
        BWCCMessageBox(pProgram->GetWindowHandle(), GetModelMessage(code), "", MB_OK | MB_ICONHAND);
}

int ReadProgramInto(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, std::ostream* pLog)
{
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    ClearProgram(pProgram);
    pProgram->m_bPageCheck = 0;
    const int result = ReadProgramModel(pProgram, pFile, pStream, reportMode);
    if (result == LOAD_STOPPED)
        return LOAD_STOPPED;
    if (result != 0) {
        ReportFileError(pProgram, result, pLog);
        return RESULT_FILE_FAILED;
    }
    pProgram->m_bPageCheck = 1;
    // The conversion below and every later use count on them.
    if (CreateSystemVariables(pProgram) == ZEL_E_NO_MEMORY) {
        ReportFileError(pProgram, ZEL_E_NO_MEMORY, pLog);
        return RESULT_NO_MEMORY;
    }
    // Sentences of files before 2.0 name prompt folders and old component
    // kinds; they are taken over into the prompt databases.
    if (pProgram->m_fFileVersion < 2.0) {
        if (ConvertVoiceSentences(pProgram, pLog) != 0)
            return RESULT_NO_MEMORY;
    }
    ScanPromptNumbers(pProgram);
    return RESULT_OK;
}
