// Loading a program from its design file: the header and version, the
// model part through the model library, the designer's sections bound by id
// and by name, the counter, the comments and the pass that brings every
// block in line with its definition.
#include <qvbuf/qvbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "file/designfile.h"
#include "file/filestr.h"
#include "file/fileutil.h"
#include "file/olderfile.h"
#include "objects/filestate.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "zelapi.h"

namespace {

// Closes the load's record stream on every way out.
class LoadStreamCloser {
public:
    explicit LoadStreamCloser(std::iostream* stream) : m_stream(stream) {}
    ~LoadStreamCloser() { Close(); }
    LoadStreamCloser(const LoadStreamCloser&) = delete;
    LoadStreamCloser& operator=(const LoadStreamCloser&) = delete;
    void Close()
    {
        if (m_stream != nullptr)
            CloseRecordStream(m_stream);
        m_stream = nullptr;
    }

private:
    std::iostream* m_stream;
};

// Reads one section's records into new objects of the class until its end
// line; false to stop the load.
template <class T>
bool ReadDesignSection(DesignFileState& state)
{
    for (;;) {
        std::unique_ptr<T> pObject(new (std::nothrow) T());
        if (pObject == nullptr)
            return false;
        state.adopted = false;
        const int result = pObject->readRecord(state);
        if (state.adopted)
            pObject.release();
        if (result == 2)
            return true;
        if (result == 0)
            return false;
    }
}

// The comments section after the counter, when there is one; false to
// stop the load.
bool ReadComments(DesignFileState& state)
{
    std::string line;
    if (!state.stream->ReadLine(line) || line != kCommentsTag)
        return true;
    for (;;) {
        AbstrRecord record;
        record.AddField(std::make_unique<LONG_Field>("Owner"));
        record.AddField(std::make_unique<STRING_Field>("Text", 32767));
        const int read = record.ReadTextDelimited(*state.stream, "[", ",", "]", kCommentsEndTag);
        if (read == RECORD_END_LINE)
            return true;
        if (read == RECORD_END_OF_STREAM)
            return false;
        ProgramObject* pOwner = read == RECORD_READ ? state.ids.Find(record.Long(0)) : nullptr;
        if (pOwner != nullptr && pOwner->isA() == ID_PAGE)
            static_cast<Page*>(pOwner)->SetComment(record.Text(1));
        else if (pOwner != nullptr && pOwner->isA() == ID_PROGRAM)
            static_cast<Program*>(pOwner)->SetComment(record.Text(1));
        else if (!state.Ask("Load Error.\nContinue?", kCommentsNumber))
            return false;
    }
}

// Reads the text layout after its first line; false when the load fails,
// with silent set when nothing more is to be said.
bool ReadTextLayout(DesignFileState& state, FileBuffer& file, std::iostream* pText, bool& silent)
{
    RecordStream& stream = *state.stream;
    Program& program = *state.program;
    AbstrRecord header;
    header.AddField(std::make_unique<STRING_Field>("Header", 256));
    header.AddField(std::make_unique<STRING_Field>("Version", 16));
    if (header.ReadText(stream, SECTION_FILE_HEADER) != RECORD_READ) {
        // With a log stream the question stops at once, and the log still
        // gets its line.
        const bool bAsked = state.reportMode != REPORT_STOP;
        if (!state.Ask("Invalid file header found.\n Continue Loading?", SECTION_FILE_HEADER))
            silent = bAsked;
        return false;
    }
    std::string line;
    stream.ReadLine(line);  // "{EndofFileHeader}", not looked at
    state.version = FileVersionNumber(header.Text(1));
    if (state.version < 0)
        return false;

    program.Activate();
    if (ZelReadProgram(file.file(), dynamic_cast<std::fstream*>(pText), state.reportMode, state.log) != 0)
        return false;
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();

    state.reportMode = state.log != nullptr ? REPORT_STOP : REPORT_ASK;
    stream.ReadLine(line);  // "{Program}"
    if (program.readRecord(state) == 0)
        return false;
    stream.ReadLine(line);  // "{EndofProgram}"
    stream.ReadLine(line);  // "{Pages}"
    if (!ReadDesignSection<Page>(state) || !stream.ReadLine(line) || !ReadDesignSection<PowerBlock>(state) ||
        !stream.ReadLine(line) || !ReadDesignSection<GotoBlock>(state) || !stream.ReadLine(line) ||
        !ReadDesignSection<Goto>(state) || !stream.ReadLine(line) || !ReadDesignSection<Segment>(state))
        return false;
    if (state.version >= 6.0 && (!stream.ReadLine(line) || !ReadDesignSection<QvTextUI>(state)))
        return false;
    // A counter below an id read would hand that id out again.
    stream.ReadLine(line);
    program.SetIDCounter(std::max(std::atol(line.c_str()), state.highestID));
    return ReadComments(state);
}

// The pass after a load: a block whose connectors no longer match its
// definition gets new ones and its gotos from the model.
void BringBlocksInLine(Program& program, double version)
{
    ForEachIn<Page>(program.GetPages(), [&](Page& page) {
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
            if (!block.OutputsChanged())
                return;
            // Reset before the connectors are built from the shown set, so
            // that they show what the reset chose.
            const int type = block.GetType();
            if (version < 9.0 && (type == 178 || type == 11 || type == 229 || type == 309))
                block.ResetOutputVisibility();
            block.BuildGotoBlocks();
            block.UpdateGotos(false, false, true);
        });
    });
}

}  // namespace

Program* LoadProgramFile(UIShellServices& shell, const char* path, std::ofstream* log)
{
    BusyScope busy(shell.GetBusyCount());
    FileBuffer file;
    if (path == nullptr || !file.open(path, "rb")) {
        ReportLoadFailure(shell, log, DesignFileText(IDS_FILE_OPEN_ERROR), MB_ICONEXCLAMATION);
        return nullptr;
    }
    DesignFileState state;
    state.log = log;
    if (!state.icons.Build(shell)) {
        UIMessageBoxRes(IDS_FILE_NOMEM_ICONS, nullptr, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    std::unique_ptr<Program> pProgram(new (std::nothrow) Program(shell, path, 0));
    if (pProgram == nullptr || pProgram->GetHandle() == 0) {
        if (log != nullptr)
            ReportLoadFailure(shell, log, std::string("Out of memory error. ") + path + ".", MB_ICONERROR);
        else
            ReportLoadFailure(shell, nullptr, DesignFileText(IDS_FILE_NOMEM_PROGRAM), MB_ICONERROR);
        return nullptr;
    }
    state.program = pProgram.get();

    std::iostream* pText = OpenRecordStream(RECORD_STREAM_READ, path);
    LoadStreamCloser closer(pText);
    bool ok = false;
    bool silent = false;
    if (pText != nullptr) {
        RecordStream stream(pText);
        state.stream = &stream;
        std::string first;
        stream.ReadLine(first);
        if (first.compare(0, 12, "{FileHeader}") == 0) {
            state.reportMode = log != nullptr ? REPORT_STOP : REPORT_ASK;
            ok = ReadTextLayout(state, file, pText, silent);
        } else {
            closer.Close();
            ok = ReadOlderDesignFile(state, file, silent);
        }
        state.stream = nullptr;
    }
    closer.Close();
    if (!ok) {
        if (!silent)
            ReportLoadFailure(shell, log, DesignFileText(IDS_FILE_READ_ERROR), MB_ICONERROR);
        state.ids.Flush();
        return nullptr;
    }
    if (!state.modelOnly) {
        BringBlocksInLine(*pProgram, state.version);
        pProgram->ClearModified();
    }
    state.ids.Flush();
    return pProgram.release();
}
