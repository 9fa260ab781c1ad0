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
#include <unordered_set>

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

// The newest design file version this designer writes and reads.
const double kNewestReadVersion = 9.01;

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

// Where the load stands, for its reason: the section and its record.
std::string PlaceInFile(const DesignFileState& state)
{
    if (state.section < 0)
        return std::string();
    std::string place = std::string(" (") + SectionTag(state.section, 0);
    if (state.recordNumber > 0)
        place += ", record " + std::to_string(state.recordNumber);
    return place + ")";
}

// Reads the next line, which must be the tag; false with the reason kept.
bool ReadTagLine(DesignFileState& state, const char* tag)
{
    std::string line;
    if (!state.stream->ReadLine(line))
        return state.Fail(std::string("the file ends before ") + tag);
    if (line != tag)
        return state.Fail(std::string("the line ") + tag + " is missing");
    return true;
}

// Reads one section's records into new objects of the class until its end
// line; false to stop the load.
template <class T>
bool ReadDesignSection(DesignFileState& state, SectionKind kind)
{
    if (!ReadTagLine(state, SectionTag(kind, 0)))
        return false;
    state.section = kind;
    state.recordNumber = 0;
    for (;;) {
        std::unique_ptr<T> pObject(new (std::nothrow) T());
        if (pObject == nullptr)
            return state.Fail("out of memory");
        state.adopted = false;
        ++state.recordNumber;
        const int result = pObject->readRecord(state);
        if (state.adopted)
            pObject.release();
        if (result == 2) {
            state.section = -1;
            return true;
        }
        if (result == 0)
            return state.Fail(std::string("the file ends before ") + SectionTag(kind, 1));
    }
}

// Whether the rest of the stream holds empty lines at most.
bool OnlyEmptyLinesLeft(DesignFileState& state)
{
    std::string line;
    while (state.stream->ReadLine(line))
        if (line.find_first_not_of(" \t") != std::string::npos)
            return false;
    return true;
}

// The comments section after the counter, when there is one; false to
// stop the load.
bool ReadComments(DesignFileState& state)
{
    std::string line;
    if (!state.stream->ReadLine(line))
        return true;
    if (line != kCommentsTag) {
        if (line.find_first_not_of(" \t") == std::string::npos && OnlyEmptyLinesLeft(state))
            return true;
        return state.Fail(std::string("the file goes on after its id counter without ") + kCommentsTag);
    }
    state.recordNumber = 0;
    // An object has one comment: a second record for it would replace the
    // first without a word.
    std::unordered_set<const ProgramObject*> commented;
    for (;;) {
        ++state.recordNumber;
        AbstrRecord record;
        record.AddField(std::make_unique<LONG_Field>("Owner"));
        record.AddField(std::make_unique<STRING_Field>("Text", 32767));
        const int read = record.ReadTextDelimited(*state.stream, "[", ",", "]", kCommentsEndTag);
        if (read == RECORD_END_LINE) {
            if (!OnlyEmptyLinesLeft(state))
                return state.Fail(std::string("the file goes on after ") + kCommentsEndTag);
            return true;
        }
        if (read == RECORD_END_OF_STREAM)
            return state.Fail(std::string("the file ends before ") + kCommentsEndTag + ", record " +
                              std::to_string(state.recordNumber));
        ProgramObject* pOwner = read == RECORD_READ ? state.ids.Find(record.Long(0)) : nullptr;
        const bool again = pOwner != nullptr && !commented.insert(pOwner).second;
        if (!again && pOwner != nullptr && pOwner->isA() == ID_PAGE)
            static_cast<Page*>(pOwner)->SetComment(record.Text(1));
        else if (!again && pOwner != nullptr && pOwner->isA() == ID_PROGRAM)
            static_cast<Program*>(pOwner)->SetComment(record.Text(1));
        else if (!state.Refuse(std::string(again                 ? "a comment's owner is in the file twice"
                                           : read == RECORD_READ ? "a comment's owner is not in the file"
                                                                 : "a comment record is malformed") +
                                   " (" + kCommentsTag + ", record " + std::to_string(state.recordNumber) + ")",
                               "", "Load Error.\nContinue?", kCommentsNumber))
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
    state.section = SECTION_FILE_HEADER;
    state.recordNumber = 1;
    if (header.ReadText(stream, SECTION_FILE_HEADER) != RECORD_READ) {
        // With a log stream the question stops at once, and the log still
        // gets its line.
        const bool bAsked = state.reportMode != REPORT_STOP;
        if (!state.Ask("Invalid file header found.\n Continue Loading?", SECTION_FILE_HEADER))
            silent = bAsked;
        return state.Fail("the header record is malformed");
    }
    state.recordNumber = 0;
    if (!ReadTagLine(state, SectionTag(SECTION_FILE_HEADER, 1)))
        return false;
    state.version = FileVersionNumber(header.Text(1));
    if (state.version < 0)
        return state.Fail(std::string("the version \"") + header.Text(1) + "\" is not a version number");
    // A newer designer's file may hold what this one cannot read or would
    // lose on its next save: it is refused, as the model part refuses a
    // version above its own.
    if (state.version > kNewestReadVersion + 1e-9) {
        state.newerFile = state.reason.empty();
        return state.Fail(std::string("the version \"") + header.Text(1) +
                          "\" is newer than this designer's, V9.01");
    }
    state.section = -1;

    program.Activate();
    if (ZelReadProgram(file.file(), dynamic_cast<std::fstream*>(pText), state.reportMode, state.log) != 0)
        return state.Fail(state.log != nullptr ? "the model part could not be read (its reason is logged above)"
                                               : "the model part could not be read (its reason is in zellslog.txt)");
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();

    state.reportMode = state.log != nullptr ? REPORT_STOP : REPORT_ASK;
    if (!ReadTagLine(state, SectionTag(SECTION_PROGRAM, 0)))
        return false;
    state.section = SECTION_PROGRAM;
    state.recordNumber = 1;
    if (program.readRecord(state) == 0)
        return state.Fail("the file ends in the program record");
    state.recordNumber = 0;
    if (!ReadTagLine(state, SectionTag(SECTION_PROGRAM, 1)))
        return false;
    state.section = -1;
    if (!ReadDesignSection<Page>(state, SECTION_PAGES) ||
        !ReadDesignSection<PowerBlock>(state, SECTION_DESIGNER_BLOCKS) ||
        !ReadDesignSection<GotoBlock>(state, SECTION_GOTO_BLOCKS) || !ReadDesignSection<Goto>(state, SECTION_GOTOS) ||
        !ReadDesignSection<Segment>(state, SECTION_SEGMENTS))
        return false;
    if (state.version >= 6.0 && !ReadDesignSection<QvTextUI>(state, SECTION_TEXT_NOTES))
        return false;
    // A counter below an id read would hand that id out again; one near the
    // top of a long would run past it.
    std::string line;
    long counter = 0;
    if (!stream.ReadLine(line))
        return state.Fail("the file ends before its id counter");
    // As atol reads it (a line without digits counts 0), but never past
    // the bound.
    const long long stored = std::strtoll(line.c_str(), nullptr, 10);
    if (stored > kDesignIDLimit)
        return state.Fail("the id counter " + line.substr(0, 24) + " is above " + std::to_string(kDesignIDLimit));
    counter = static_cast<long>(std::max(stored, 0LL));
    program.SetIDCounter(std::max(counter, state.highestID));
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

Program* LoadProgramFile(ShellServices& shell, const char* path, std::ofstream* log)
{
    BusyScope busy(shell.Get<HelperShellServices>().GetBusyCount());
    FileBuffer file;
    if (path == nullptr || !file.open(path, "rb")) {
        const std::string reason = path == nullptr ? std::string("no file was named")
                                                   : std::string(path) + " cannot be opened" + SystemSaid(GetLastError());
        ReportLoadFailure(shell, log, DesignFileTextWithReason(IDS_FILE_OPEN_ERROR, reason), MB_ICONEXCLAMATION);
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

    const bool bStreamInUse = RecordStreamInUse();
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
        // The designer opens on a page of the main kind; a file without one
        // has lost it.
        if (ok && pProgram->GetMainPage() == nullptr) {
            state.section = -1;
            ok = state.Fail("the file has no main page");
        }
        state.stream = nullptr;
    } else {
        state.Fail(bStreamInUse ? "another design file is being read or written" : "the file cannot be read as text");
    }
    closer.Close();
    if (!ok) {
        if (!silent) {
            std::string text = state.newerFile ? std::string("The file is of a newer designer and is not read")
                                               : DesignFileText(IDS_FILE_READ_ERROR);
            text += ": " + (state.reason.empty() ? std::string("the file cannot be read") : state.reason) +
                    PlaceInFile(state) + ".";
            ReportLoadFailure(shell, log, text, MB_ICONERROR);
        }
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
