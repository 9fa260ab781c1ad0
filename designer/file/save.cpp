// Saving a program to its design file: the names checked, the whole file
// written to "<name>.new" and flushed, the old file copied over the backup,
// and the new file moved over the path in one step.
#include <qvbuf/qvbuf.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "file/designfile.h"
#include "file/fileshell.h"
#include "file/filestr.h"
#include "file/fileutil.h"
#include "objects/filestate.h"
#include "objects/goto.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "qvsrvver.h"
#include "zelapi.h"

namespace {

// The newest-first lists of the object tree, walked oldest first: a reader
// that adds each object at its list's front then rebuilds the same order.
template <class T>
std::vector<T*> OldestFirst(const List& list)
{
    std::vector<T*> items;
    items.reserve(static_cast<size_t>(list.getItemsInContainer()));
    ForEachIn<T>(list, [&](T& item) { items.push_back(&item); });
    return std::vector<T*>(items.rbegin(), items.rend());
}

// The same walk with f on each element, stopping when f answers false; a
// short list (a block's gotos, walked for every block) is turned round in
// room on the stack rather than in a heap block.
template <class T, class F>
bool EachOldestFirst(const List& list, F&& f)
{
    constexpr int kRoom = 16;
    T* room[kRoom];
    std::vector<T*> longList;
    const int n = list.getItemsInContainer();
    T** items = room;
    if (n > kRoom) {
        longList.resize(static_cast<size_t>(n));
        items = longList.data();
    }
    int first = n;
    for (ListIterator it(list); it && first > 0;)
        items[--first] = &static_cast<T&>(it++);
    for (int i = first; i < n; ++i)
        if (!f(*items[i]))
            return false;
    return true;
}

// A save's failure as the caller sees it.
void ReportSaveFailure(const std::string& text, const std::string& logLine, UINT icon, std::ofstream* log)
{
    if (log != nullptr) {
        *log << logLine;
        log->flush();
        return;
    }
    UIMessageBoxWhole(text.c_str(), MB_OK | icon);
}

void ReportWriteFailure(const std::string& reason, std::ofstream* log)
{
    const std::string text = DesignFileTextWithReason(IDS_FILE_WRITE_ERROR, reason);
    ReportSaveFailure(text, text + "\n", MB_ICONERROR, log);
}


// The paths of one save beside the design file.
struct SaveFileNames {
    std::string newFile;  // the file being written
    std::string copy;     // the old file's copy on its way to the backup
    std::string backup;
};

// The base path without its extension; false for a path that names one of
// the save's own files.
bool MakeSaveFileNames(const char* path, SaveFileNames& names)
{
    const std::string full = path;
    const size_t slash = full.find_last_of("\\/:");
    const size_t dot = full.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExt ? full.substr(0, dot) : full;
    if (hasExt) {
        const std::string ext = full.substr(dot);
        for (const char* own : {".new", ".nbk", ".BAK"})
            if (lstrcmpiA(ext.c_str(), own) == 0)
                return false;
    }
    if (base.empty() || (slash != std::string::npos && slash + 1 == full.size()))
        return false;
    names.newFile = base + ".new";
    names.copy = base + ".nbk";
    names.backup = base + ".BAK";
    return true;
}

// Forces the file's data to the disk; ERROR_SUCCESS, or what the system
// said when it cannot.
DWORD FlushFileToDisk(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError();
    const DWORD error = FlushFileBuffers(h) ? ERROR_SUCCESS : GetLastError();
    CloseHandle(h);
    return error;
}

// Names that the file's fields cannot hold refuse the save before anything
// is written; nothing is cut.
bool CheckNameLengths(Program& program, std::ofstream* log)
{
    auto refuse = [&](const char* name, int limit) {
        const std::string text = DesignFileText(IDS_FILE_NAME_TOO_LONG, name, limit);
        ReportSaveFailure(text, "ERROR: " + text + "\n", MB_ICONEXCLAMATION, log);
        return false;
    };
    bool ok = true;
    ForEachIn<Page>(program.GetPages(), [&](Page& page) {
        if (ok && std::strlen(page.GetName()) > 15)
            ok = refuse(page.GetName(), 15);
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
            if (ok && std::strlen(block.GetName()) > 30)
                ok = refuse(block.GetName(), 30);
        });
    });
    return ok;
}

// The old file's bytes under "<name>.nbk": a second name of the same file
// where the disk allows one, since the move of the new file over the path
// then leaves the old bytes to that name alone, and nothing is copied or
// flushed; else a copy, flushed to the disk. ERROR_SUCCESS, or what the
// system said of the copy.
DWORD StageBackupCopy(const char* path, const SaveFileNames& names)
{
    DeleteFileA(names.copy.c_str());
    // A second name is moved and removed as the file itself: only a file no
    // one holds against renaming gets one, so that a held file fails here
    // as its copy would and leaves no second name behind.
    HANDLE hOld = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hOld != INVALID_HANDLE_VALUE) {
        CloseHandle(hOld);
        if (CreateHardLinkA(names.copy.c_str(), path, nullptr))
            return ERROR_SUCCESS;
    }
    if (!CopyFileA(path, names.copy.c_str(), FALSE))
        return GetLastError();
    return FlushFileToDisk(names.copy.c_str());
}

// Puts the old file over the backup by way of "<name>.nbk"; a read-only
// backup or any failure warns with its reason, and the save goes on without
// a new backup.
void MakeBackup(const char* path, const SaveFileNames& names, std::ofstream* log)
{
    const DWORD attributes = GetFileAttributesA(names.backup.c_str());
    std::string text;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        text = DesignFileTextWithReason(IDS_FILE_BACKUP_PROTECTED, names.backup);
    } else if (const DWORD staged = StageBackupCopy(path, names)) {
        text = DesignFileTextWithReason(IDS_FILE_BACKUP_FAILED,
                          names.copy + " could not be made from " + path + SystemSaid(staged));
    } else if (!MoveFileExA(names.copy.c_str(), names.backup.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        text = DesignFileTextWithReason(IDS_FILE_BACKUP_FAILED, names.backup + " could not be replaced" + SystemSaid(GetLastError()));
    } else {
        // A backup that a killed save left as a second name of the file
        // already is one: the move then leaves both names.
        DeleteFileA(names.copy.c_str());
        return;
    }
    DeleteFileA(names.copy.c_str());
    ReportSaveFailure(text, text + "\n", MB_ICONEXCLAMATION, log);
}

// Closes the record stream of a save or load on every way out.
class RecordStreamCloser {
public:
    explicit RecordStreamCloser(std::iostream* stream) : m_stream(stream) {}
    ~RecordStreamCloser() { Close(); }
    RecordStreamCloser(const RecordStreamCloser&) = delete;
    RecordStreamCloser& operator=(const RecordStreamCloser&) = delete;
    // False when the stream had failed or failed to close.
    bool Close()
    {
        if (m_stream == nullptr)
            return true;
        CloseRecordStream(m_stream);
        const bool ok = !m_stream->fail();
        m_stream = nullptr;
        return ok;
    }

private:
    std::iostream* m_stream;
};

// Writes every section after the model part; false to stop the save.
bool WriteDesignerPart(DesignFileState& state, Program& program)
{
    RecordStream& stream = *state.stream;
    state.section = SECTION_PROGRAM;
    if (!WriteSectionTag(stream, SECTION_PROGRAM, 0) || program.writeRecord(state) == 0 ||
        !WriteSectionTag(stream, SECTION_PROGRAM, 1))
        return false;
    const std::vector<Page*> pages = OldestFirst<Page>(program.GetPages());
    auto section = [&](SectionKind kind, auto&& each) {
        state.section = kind;
        if (!WriteSectionTag(stream, kind, 0))
            return false;
        bool ok = true;
        for (Page* pPage : pages)
            if (ok)
                ok = each(*pPage);
        return ok && WriteSectionTag(stream, kind, 1) != 0;
    };
    auto eachBlock = [](Page& page, auto&& f) { return EachOldestFirst<PowerBlock>(page.GetBlocks(), f); };
    auto eachGoto = [&](Page& page, auto&& f) {
        return eachBlock(page, [&](PowerBlock& block) { return EachOldestFirst<Goto>(block.GetGotos(), f); });
    };
    return section(SECTION_PAGES, [&](Page& page) { return page.writeRecord(state) != 0; }) &&
           section(SECTION_DESIGNER_BLOCKS,
                   [&](Page& page) {
                       return eachBlock(page, [&](PowerBlock& block) { return block.writeRecord(state) != 0; });
                   }) &&
           section(SECTION_GOTO_BLOCKS,
                   [&](Page& page) {
                       return eachBlock(page, [&](PowerBlock& block) {
                           Array& connectors = block.GetGotoBlocks();
                           for (int i = 0; i < connectors.getItemsInContainer(); ++i)
                               if (static_cast<GotoBlock&>(connectors[i]).writeRecord(state) == 0)
                                   return false;
                           return true;
                       });
                   }) &&
           section(SECTION_GOTOS,
                   [&](Page& page) { return eachGoto(page, [&](Goto& line) { return line.writeRecord(state) != 0; }); }) &&
           section(SECTION_SEGMENTS,
                   [&](Page& page) {
                       return eachGoto(page, [&](Goto& line) {
                           InsertArray& segments = line.Segments();
                           for (int i = 0; i < segments.Count(); ++i)
                               if (static_cast<Segment&>(segments[i]).writeRecord(state) == 0)
                                   return false;
                           return true;
                       });
                   }) &&
           section(SECTION_TEXT_NOTES, [&](Page& page) {
               return EachOldestFirst<QvTextUI>(page.GetTextNotes(),
                                                [&](QvTextUI& note) { return note.writeRecord(state) != 0; });
           });
}

// The comments after the counter line, only when some comment is there.
bool WriteComments(RecordStream& stream, Program& program)
{
    std::vector<std::pair<long, const char*>> comments;
    for (Page* pPage : OldestFirst<Page>(program.GetPages()))
        if (!pPage->GetComment().IsEmpty())
            comments.emplace_back(pPage->GetID(), pPage->GetComment());
    if (!program.GetComment().IsEmpty())
        comments.emplace_back(program.GetID(), program.GetComment());
    if (comments.empty())
        return true;
    if (!WriteRecordLine(stream, kCommentsTag))
        return false;
    RecordLine line(SECTION_PAGES);  // "[" "," "]", as every designer record
    for (const auto& c : comments) {
        line.Number(c.first);
        line.Text(c.second, 32767);
        if (!line.Write(stream))
            return false;
    }
    return WriteRecordLine(stream, kCommentsEndTag) != 0;
}

// Why a write of the file stopped: the system's word when a write failed,
// else the question that was answered Abort.
std::string WriteStopped(const char* path, const char* target, const DesignFileState& state, DWORD error)
{
    if (state.stream->Failed() || error != ERROR_SUCCESS)
        return std::string(path) + " could not be written" + SystemSaid(error);
    const std::string where = state.section >= 0 ? std::string(" in ") + SectionTag(state.section, 0) : "";
    return "a question" + where + " was answered Abort; " + target + " is as it was";
}

// Writes the whole file to the path, which stands in for the target until
// it is moved over it; the reason it failed, empty when it was written,
// with nothing reported.
std::string WriteDesignFile(const char* path, const char* target, Program& program, std::ofstream* log,
                            bool& opened)
{
    const bool bStreamInUse = RecordStreamInUse();
    std::iostream* pText = OpenRecordStream(RECORD_STREAM_WRITE, path);
    DWORD error = pText == nullptr ? RecordStreamError() : ERROR_SUCCESS;
    auto* pFile = dynamic_cast<std::fstream*>(pText);
    RecordStreamCloser closer(pText);
    FileBuffer modelFile;
    opened = pFile != nullptr && modelFile.open(path, "rb");
    if (!opened) {
        if (bStreamInUse)
            return std::string(path) + " cannot be created while another design file is being read or written";
        if (pText != nullptr)
            error = GetLastError();
        return std::string(path) + " cannot be created" + SystemSaid(error);
    }
    RecordStream stream(pText, true);
    DesignFileState state;
    state.stream = &stream;
    state.program = &program;
    state.log = log;
    state.saving = true;
    // With a log stream nobody is there to answer: the first problem stops
    // the save, as it stops a load.
    state.reportMode = log != nullptr ? REPORT_STOP : REPORT_ASK;
    char version[16];
    GetFileVersionText(program.Shell(), version, sizeof version);
    state.writeZoom = std::strcmp(version, "V9.01") == 0;
    state.version = FileVersionNumber(version);
    program.Activate();

    RecordLine header(SECTION_FILE_HEADER);
    header.Text("Quorvane Flowsmith Graphical Editor File", 256);
    header.Text(version, 16);
    if (!WriteSectionTag(stream, SECTION_FILE_HEADER, 0) || !header.Write(stream) ||
        !WriteSectionTag(stream, SECTION_FILE_HEADER, 1) || !stream.Flush())
        return WriteStopped(path, target, state, RecordStreamError());
    // The model part goes through the same stream; the file is only open.
    // The model says why it failed in its own message.
    const int model = ZelWriteProgram(modelFile.file(), pFile, state.reportMode);
    if (model == LOAD_STOPPED)
        return "a question about the program's variables or PowerBlocks was answered Abort; " +
               std::string(target) + " is as it was";
    if (model != 0)
        return "the program's variables and PowerBlocks could not be written to " + std::string(path) +
               SystemSaid(RecordStreamError());
    if (!WriteDesignerPart(state, program))
        return WriteStopped(path, target, state, RecordStreamError());
    char counter[24];
    std::snprintf(counter, sizeof counter, "%ld", program.GetIDCounter());
    state.section = -1;
    if (!WriteRecordLine(stream, counter) || !WriteComments(stream, program) || !stream.Flush())
        return WriteStopped(path, target, state, RecordStreamError());
    modelFile.close();
    if (!closer.Close())
        return WriteStopped(path, target, state, RecordStreamError());
    return std::string();
}

}  // namespace

void GetFileVersionText(ShellServices& shell, char* buffer, size_t size)
{
    DesignFileServices* pServices = shell.Find<DesignFileServices>();
    const char* server = pServices != nullptr ? pServices->GetServerVersionText() : nullptr;
    const char* text = ServerFileVersion(server) == CURRENT_FILE_VERSION ? "V9.01" : "V9.00";
    std::snprintf(buffer, size, "%s", text);
}

double FileVersionNumber(const char* versionText)
{
    const char* v = versionText != nullptr ? std::strchr(versionText, 'V') : nullptr;
    if (v == nullptr)
        return -1.0;
    // Digits with at most one point among them: no sign, exponent, "NAN"
    // or "INF" that the C library would take for a number.
    const char* p = v + 1;
    int digits = 0, points = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)) || *p == '.'; ++p)
        (*p == '.' ? points : digits) += 1;
    if (digits == 0 || points > 1 || digits > 8)
        return -1.0;
    return std::strtod(std::string(v + 1, p).c_str(), nullptr);
}

int SaveProgramFile(const char* path, Program& program, std::ofstream* log)
{
    BusyScope busy(program.Shell().Get<HelperShellServices>().GetBusyCount());
    SaveFileNames names;
    if (path == nullptr || !MakeSaveFileNames(path, names)) {
        ReportWriteFailure(path == nullptr ? std::string("no file was named")
                                           : std::string(path) + " is a name the save keeps for its own files",
                           log);
        return 0;
    }
    if (!CheckNameLengths(program, log))
        return 0;
    bool opened = false;
    std::string reason = WriteDesignFile(names.newFile.c_str(), path, program, log, opened);
    if (reason.empty()) {
        if (const DWORD flushed = FlushFileToDisk(names.newFile.c_str()))
            reason = names.newFile + " could not be written to the disk" + SystemSaid(flushed);
    }
    if (!reason.empty()) {
        DeleteFileA(names.newFile.c_str());
        if (opened) {
            ReportWriteFailure(reason, log);
        } else {
            const std::string text = DesignFileTextWithReason(IDS_FILE_OPEN_ERROR, reason);
            ReportSaveFailure(text, text + "\n", MB_ICONEXCLAMATION, log);
        }
        return 0;
    }
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        MakeBackup(path, names, log);
    if (!MoveFileExA(names.newFile.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string said = SystemSaid(GetLastError());
        DeleteFileA(names.newFile.c_str());
        ReportWriteFailure(names.newFile + " could not be moved over " + path + said, log);
        return 0;
    }
    program.ClearModified();
    return 1;
}
