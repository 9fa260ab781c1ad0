// The generated source as a whole: the header lines, the sections in their
// order, and the declarations of structures, global variables (cut into
// segments), fixed and scratch variables, functions and fax documents, with
// the textual form of initial values.
#include "build/codegen.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "build/codeblock.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/state.h"

// Writes a program model out as one source text file: heading lines, structure definitions, global
// variables, other variables, functions and fax documents, in a fixed order of sections.
// GenerateProgramSource opens the file and hands a Generation to WriteSource, whose helpers walk
// the model's symbol trees and print through a shared SourceWriter. Initial values are turned into
// text by reading their raw bytes in order, guided by a layout string, a member list or a scalar
// type. The failure text, the scratch counters and the segment counter are shared state, so the
// places where they are reset matter.
std::string FormatV(const char* format, va_list args)
{
    // The measuring call uses up args, so the writing call needs its own copy, taken before the
    // first use.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // A negative n, which reports a formatting error, gives an empty text just as a zero length
    // does. The size passed is one more than the text because vsnprintf also writes a closing
    // zero, which lands on the string's own terminator.
    if (n > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

namespace {

// The file of one generation: where it is written and how far its global
// segment has grown.
struct Generation {
    SourceGeneration& gen;
    TProgram* program;
    // Null until GenerateProgramSource has opened the file and built the writer; nothing may print
    // through it before that.
    SourceWriter* out;
    std::string folder;       // the source file's folder, without a closing backslash
    std::string baseName;     // its name without extension
    std::string segmentName;  // "L" + base name + seconds since 1970
    // Bytes counted into the open segment. StartGlobalSegment takes 0 to mean that a new segment
    // must be opened.
    long segmentSize;

    int Failed(int code, const std::string& text = std::string()) { return gen.Failed(code, text); }
};

// Reads a value's bytes in order; past its end every byte reads as zero.
class ValueReader {
public:
    ValueReader(const void* value, size_t size) : m_value(static_cast<const uint8_t*>(value)), m_size(size) {}
    void Read(void* out, size_t n)
    {
        uint8_t* bytes = static_cast<uint8_t*>(out);
        // The position moves on even past the end or with a null value, so the offsets
        // FormatMembers works out from Position stay right. Copying single bytes also lets a
        // number start at an unaligned offset.
        for (size_t i = 0; i < n; ++i, ++m_position)
            bytes[i] = m_value != nullptr && m_position < m_size ? m_value[m_position] : 0;
    }
    int8_t Int8() { int8_t v; Read(&v, 1); return v; }
    int16_t Int16() { int16_t v; Read(&v, 2); return v; }
    int32_t Int32() { int32_t v; Read(&v, 4); return v; }
    float Float() { float v; Read(&v, 4); return v; }
    double Double() { double v; Read(&v, 8); return v; }
    // A text field of n bytes, ended by its first zero.
    std::string Text(size_t n)
    {
        std::string text;
        bool ended = false;
        // The loop goes on after the first zero, because all n bytes must be consumed for the next
        // item to start at the right place. A field s65 holding "ab" yields two characters but
        // moves the position by 65.
        for (size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(Int8());
            if (c == '\0')
                ended = true;
            if (!ended)
                text += c;
        }
        return text;
    }
    size_t Position() const { return m_position; }
    void Seek(size_t position) { m_position = position; }

private:
    const uint8_t* m_value;
    size_t m_size;
    size_t m_position = 0;
};

// The run-time language writes a text between double quotes with no escape:
// a double quote or a line break inside it cannot be written.
bool QuotedText(const std::string& text, std::string& out)
{
    // The check comes before anything is appended, so a refused text leaves out as it was at this
    // level. Callers higher up may already have appended earlier items.
    if (text.find_first_of("\"\r\n") != std::string::npos)
        return false;
    out += '"';
    out += text;
    out += '"';
    return true;
}

// The layout's items, separated by ",", appended to out.
bool FormatLayout(const char* layout, ValueReader& value, std::string& out)
{
    bool first = true;
    // The letters decide how many bytes are taken: h and l four, i two, s the number after it.
    // With layout "his2" and the bytes 10 00 00 00, FF FF, 41 00 the result is 0x10,-1,"A".
    for (const char* p = layout; *p != '\0';) {
        if (!first)
            out += ',';
        first = false;
        const char code = *p++;
        switch (code) {
        case 'h':
            // Going through uint32_t keeps a negative value at eight hex digits even where long is
            // wider: -1 becomes 0xFFFFFFFF.
            out += Format("0x%lX", static_cast<unsigned long>(static_cast<uint32_t>(value.Int32())));
            break;
        case 'i':
            out += Format("%d", value.Int16());
            break;
        case 'l':
            out += Format("%ld", static_cast<long>(value.Int32()));
            break;
        case 's': {
            // The digits are read greedily and then stepped over, so an item '0' must not directly
            // follow an 's' item in a layout: it would be taken as part of the length.
            const size_t n = std::strtoul(p, nullptr, 10);
            while (*p >= '0' && *p <= '9')
                ++p;
            if (!QuotedText(value.Text(n), out))
                return false;
            break;
        }
        case '0':
            // Writes a literal zero and reads no bytes, for items that have a place in the list
            // but no bytes in the stored value.
            out += '0';
            break;
        default:
            break;
        }
    }
    return true;
}

// A plain value of a scalar type appended to out; size is a string's size.
bool FormatScalar(int type, int size, ValueReader& value, std::string& out)
{
    switch (type) {
    case 1:
        out += Format("%d", value.Int8());
        return true;
    case 2:
    case 23:
    case 53:
        out += Format("%d", value.Int16());
        return true;
    case 3:
    case 11:
    case 19:
    case 21:
    case 25:
        out += Format("%ld", static_cast<long>(value.Int32()));
        return true;
    case 4:
        out += Format("%f", static_cast<double>(value.Float()));
        return true;
    case 5:
        out += Format("%lf", value.Double());
        return true;
    case TYPE_STRING:
        return QuotedText(value.Text(size > 0 ? static_cast<size_t>(size) : 0), out);
    case TYPE_DATESTRING:
        // A date string is a fixed field of 15 bytes, so the caller's size plays no part here.
        return QuotedText(value.Text(15), out);
    default:
        return true;
    }
}

// The members of a user structure, separated by ",", appended to out; nested
// structures are flattened into the same list.
bool FormatMembers(const StructType* pStruct, ValueReader& value, std::string& out, TProgram* pProgram, int depth)
{
    bool first = true;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (!first)
            out += ',';
        first = false;
        // The start is remembered because the branches below may consume fewer bytes than the
        // member occupies, for instance none at all when the inner structure is not found. The
        // Seek after them puts the next member at start plus MemberByteSize whatever was read.
        const size_t start = value.Position();
        if (m->Type >= TYPE_FIRST_USER_STRUCT) {
            const StructType* pInner = FindStructTypeById(m->Type, pProgram);
            // A structure cannot hold itself; the bound keeps a damaged list finite.
            if (pInner != nullptr && depth < 16 && !FormatMembers(pInner, value, out, pProgram, depth + 1))
                return false;
        } else if (GetTypeLayout(m->Type) != nullptr) {
            // Built-in structures nested as members are written through their layout without
            // braces of their own, so their items join the same flat list.
            if (!FormatLayout(GetTypeLayout(m->Type), value, out))
                return false;
        } else if (!FormatScalar(m->Type, m->Size, value, out)) {
            return false;
        }
        const int size = MemberByteSize(m);
        value.Seek(start + static_cast<size_t>(size > 0 ? size : 0));
    }
    return true;
}

// The size of one element of a symbol's value.
long ElementSize(const Symbol* s, TProgram* pProgram)
{
    long size;
    if (s->Type < TYPE_FIRST_USER_STRUCT) {
        size = GetSymbolValueSize(s, pProgram);
    } else {
        const StructType* pStruct = FindStructTypeById(s->Type, pProgram);
        size = pStruct != nullptr ? GetStructureSize(pStruct, pProgram) : 0;
    }
    // A negative size would shrink the segment total in StartGlobalSegment, and would turn into a
    // huge byte count when WriteVariableDecl casts it to size_t.
    return size < 0 ? 0 : size;
}

bool StartGlobalSegment(Generation& g, const Symbol* s)
{
    long size = ElementSize(s, g.program);
    if (s->ArraySize > 1)
        size *= s->ArraySize;
    // The variable joins the open segment only if the total stays within the limit, the limit
    // itself included. One that is larger than the limit on its own still gets a segment, since
    // nothing splits a variable. A segment whose total is still 0 is not continued either.
    if (g.segmentSize > 0 && g.segmentSize + size <= GLOBAL_SEGMENT_LIMIT) {
        g.segmentSize += size;
        return true;
    }
    // Segments are counted over every build until the library is unloaded.
    int& counter = g_Model.nGlobalSegments;
    // The first segment has the bare name and later ones a number. If one build opens two, they
    // end in nothing and _1, and the next build starts at _2 unless ResetGlobalSegmentCounter was
    // called in between.
    const bool written = counter == 0 ? g.out->Printf("\n\nglobalseg %s:\n", g.segmentName.c_str())
                                      : g.out->Printf("\n\nglobalseg %s_%d:\n", g.segmentName.c_str(), counter);
    ++counter;
    g.segmentSize = size;
    return written;
}

int WriteVariableDecl(Generation& g, Symbol* s)
{
    // An unreferenced constant is left out, and so is an unreferenced variable whose name starts
    // with "Def", compared with case. Other unreferenced variables are still declared.
    if (s->Deleted || s->NotInCode || (s->RefCnt == 0 && (s->IsConst || std::strncmp(s->Name, "Def", 3) == 0)))
        return 0;
    const std::string type = GetTypeDeclName(s->Type, s->Size, false, g.program);
    // A file handle has no value in a program that starts.
    if (s->Type == 22 && s->Variable != nullptr)
        FreeSymbolValue(s, g.program);
    // Only a single variable gets an initial value. For an array, the two branches further down
    // write just the element count, whether or not a value is stored.
    if (s->Variable != nullptr && s->ArraySize < 2) {
        std::string value;
        StructType* pStruct = s->Type >= TYPE_FIRST_USER_STRUCT ? FindStructTypeById(s->Type, g.program) : nullptr;
        // A user structure passes its member list and a built-in one its layout; with neither, the
        // value is formatted as a scalar of the given type.
        if (!FormatInitialValue(pStruct, s->Type, s->Variable, static_cast<size_t>(ElementSize(s, g.program)), value,
                                GetTypeLayout(s->Type), true, g.program))
            return g.Failed(ZEL_E_FIRST, Format("The value of %s holds a double quote or a line break, which the "
                                                "generated program cannot hold. Change the value and build again.",
                                                s->Name));
        g.out->Printf("\t%s %s := %s\n", type.c_str(), s->Name, value.c_str());
    } else if (s->Variable != nullptr) {
        g.out->Printf("\t%s %s[%d] \n", type.c_str(), s->Name, s->ArraySize);
    } else if (s->ArraySize >= 2) {
        g.out->Printf("\t%s %s[%d]\n", type.c_str(), s->Name, s->ArraySize);
    } else if (s->Type == TYPE_VSENTENCE_VAR) {
        g.out->Printf("\tstructure _TemplateStruct _T_%s\n", s->Name);
    } else {
        g.out->Printf("\t%s %s\n", type.c_str(), s->Name);
    }
    // The Printf results above can be ignored because SourceWriter remembers a failure; one test
    // at the end catches them.
    return g.out->Failed() ? g.Failed(ZEL_E_WRITE_FILE) : 0;
}

// In order: left subtree, node, right subtree. Stops at the first failure.
template <typename Visit>
int WalkInOrder(Symbol* p, Visit visit)
{
    if (p == nullptr)
        return 0;
    // A non-zero result from a visitor is passed straight up through the recursion, so the caller
    // receives the original failure code.
    int result = WalkInOrder(p->left, visit);
    if (result == 0)
        result = visit(p);
    if (result == 0)
        result = WalkInOrder(p->right, visit);
    return result;
}

int WriteGlobalTree(Generation& g, Symbol* root)
{
    return WalkInOrder(root, [&](Symbol* s) {
        if (s->Scope != 3)
            return 0;
        // The segment heading has to come before the declaration. The size is counted before
        // WriteVariableDecl decides whether to write the symbol, so a symbol it skips still adds
        // to the segment.
        if (!StartGlobalSegment(g, s))
            return g.Failed(ZEL_E_WRITE_FILE);
        return WriteVariableDecl(g, s);
    });
}

int WriteGlobalVariables(Generation& g)
{
    // Both loops share g.segmentSize, so a segment runs on from one type into the next. The types
    // passed over here are not declared as globals; pages and fax documents, for example, get
    // their own sections.
    for (int type = 0; type < SYMBOL_TREE_COUNT; ++type) {
        if (type == TYPE_RES_PERM_LIST || type == TYPE_FAX_DOCUMENT || type == TYPE_POWERBLOCK ||
            type == TYPE_VOICE_SENTENCE || type == TYPE_PAGE || type == TYPE_VERIFY_PAGE)
            continue;
        if (int result = WriteGlobalTree(g, *g.program->GetTypeRoot(type)))
            return result;
    }
    for (StructType* st = g.program->GetStructList()->First; st != nullptr; st = st->NextDef) {
        // The same limit as in WriteStructDefs, so the variables written here belong to structures
        // that were defined in the structdefs section.
        if (st->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        if (int result = WriteGlobalTree(g, st->root))
            return result;
    }
    return 0;
}

void WriteStructDefs(Generation& g)
{
    for (StructType* st = g.program->GetStructList()->First; st != nullptr; st = st->NextDef) {
        if (st->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        g.out->Printf("%s  {\n", st->Name);
        // Passing true for member writes a string's size unchanged, unlike in a variable
        // declaration.
        for (StructMember* m = st->FstMem; m != nullptr; m = m->Next)
            g.out->Printf("\t%s %s\n", GetTypeDeclName(m->Type, m->Size, true, g.program).c_str(), m->Name);
        g.out->Put("}\n");
    }
}

// Children first: left subtree, right subtree, node.
template <typename Visit>
void WalkPostOrder(Symbol* p, Visit visit)
{
    if (p == nullptr)
        return;
    WalkPostOrder(p->left, visit);
    WalkPostOrder(p->right, visit);
    visit(p);
}

void WriteScrapVariables(Generation& g)
{
    WalkPostOrder(*g.program->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* s) {
        const PowerBlockData* pBlock = BlockOfSymbol(s);
        if (s->Deleted || s->NotInCode || pBlock == nullptr)
            return;
        // Counters are raised before they are printed. Starting from 0, blocks of types 45, 50 and
        // 45 visited in that order give __ScrapMail1__, then __ScrapMBMin1__ and __ScrapMBMax1__,
        // then __ScrapMail2__. A change of walking order would change which block gets which
        // number.
        if (pBlock->FuncType == 45) {
            ++g.gen.mailCounter;
            g.out->Printf("\tstructure bMail __ScrapMail%d__\n", g.gen.mailCounter);
        } else if (pBlock->FuncType >= 49 && pBlock->FuncType <= 51) {
            ++g.gen.mbMinCounter;
            ++g.gen.mbMaxCounter;
            g.out->Printf("\tstructure bMailBoxKey0 __ScrapMBMin%d__\n", g.gen.mbMinCounter);
            g.out->Printf("\tstructure bMailBoxKey0 __ScrapMBMax%d__\n", g.gen.mbMaxCounter);
        }
    });
}

// Shared by the Main declaration and the imported pages, so that both carry the same parameter
// list.
const char kPageParameters[] = "(structure MbxStruct CurMailbox, structure  MsgStruct CurMessage, structure AddrParm "
                               "CurAddress, structure BodyStruct CurBody)";

void WritePageFuncDefs(Generation& g, Symbol* root, int library)
{
    WalkInOrder(root, [&](Symbol* page) {
        if (page->Deleted || page->NotInCode)
            return 0;
        // A library gets no declaration for its Main page, whatever the case of the name. Verify
        // pages are passed library 0 and so skip this test.
        if (library == 1 && lstrcmpiA(page->Name, "Main") == 0)
            return 0;
        if (std::strcmp(page->Name, "Main") == 0) {
            g.out->Printf("\tinteger UserApp%s\n", kPageParameters);
        } else {
            // Only the part after the last dot is used: a page "Sales.Menu" is imported as
            // $$_Menu, with the function $$_Menu.AppManager.
            const char* dot = std::strrchr(page->Name, '.');
            const char* x = dot != nullptr ? dot + 1 : page->Name;
            g.out->Printf("\timport $$_%s integer $$_%s.AppManager%s\n", x, x, kPageParameters);
        }
        return 0;
    });
}

// The stored text keeps its line breaks as CR LF; the file is written in text
// mode, which makes each line feed a CR LF itself.
void WriteDllProtoText(Generation& g)
{
    const char* text = g.program->m_pDllProto;
    if (text == nullptr)
        return;
    std::string lines;
    for (const char* p = text; *p != '\0'; ++p) {
        // Only the CR of a CR LF pair is dropped; a lone CR is kept. Looking at p[1] stays within
        // the text, since at the last character it is the closing zero.
        if (p[0] == '\r' && p[1] == '\n')
            continue;
        lines += *p;
    }
    g.out->Put(lines);
}

void WriteFaxDocumentDefs(Generation& g)
{
    WalkInOrder(*g.program->GetTypeRoot(TYPE_FAX_DOCUMENT), [&](Symbol* s) {
        if (s->Deleted || s->NotInCode || s->Variable == nullptr)
            return 0;
        // The document file lies beside the generated source and is named after the symbol.
        // Opening it with "w" below empties a file of that name left by an earlier build.
        const std::string file = g.folder + "\\" + s->Name + ".ftl";
        g.out->Printf("\t%s := \"%s\"\n", s->Name, file.c_str());
        // The document starts empty; one that cannot be made keeps its
        // declaration, and the run-time system reports it when it is opened.
        if (FILE* f = std::fopen(file.c_str(), "w"))
            std::fclose(f);
        return 0;
    });
}

const char* VersionLabel()
{
    const float version = GetTargetVersion();
    // Tested from the highest limit down, so a version takes the label of the nearest limit at or
    // below it: 7.0 gives the 6.07 label. The f suffix matters, because 5.06 as a float is
    // slightly less than 5.06 as a double and would fail the comparison.
    if (version == 0.0f || version >= 8.02f)
        return "Version 8.03";
    if (version >= 6.07f)
        return "Version 6.07 Build 1";
    if (version >= 5.06f)
        return "Version 5.06 Build 1";
    return "Version 8.03";
}

int WriteSource(Generation& g, const char* sourcePath, long customerId, long applicationId, int library)
{
    SourceWriter& out = *g.out;
    char date[128] = "";
    const time_t now = std::time(nullptr);
    // If the local time cannot be worked out, date stays an empty string and the heading line is
    // still written.
    if (const struct tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%c", local);
    out.Printf("#\tFile: %s\n", sourcePath);
    out.Printf("#\tDate: %s\n", date);
    out.Printf("#\t%s - %sJul 18 2003\t10:39:09\n", VersionLabel(), g.gen.StubFlag() == 1 ? "(STUB) - " : "");

    out.Put("\n\n\nstructdefs:\n");
    WriteStructDefs(g);
    if (out.Failed())
        return g.Failed(ZEL_E_WRITE_FILE);

    // Base name "app" at second 1000000 gives "Lapp1000000". It must be set, and the size cleared,
    // before WriteGlobalVariables, which prints the name and relies on the 0 to open a segment for
    // its first variable.
    g.segmentName = Format("L%s%ld", g.baseName.c_str(), static_cast<long>(now));
    g.segmentSize = 0;
    if (int result = WriteGlobalVariables(g))
        return result;

    out.Put("\n\nvariables:\n");
    out.Put("\tinteger    __TRACE__ := 0\n");
    out.Printf("\tstring(65) __FileName__ := \"%s\"\n", g.baseName.c_str());
    out.Printf("\tinteger    __CustID__ := %ld\n", customerId);
    out.Printf("\tinteger    __AppID__ := %ld\n", applicationId);
    // WriteScrapVariables raises the scratch counters kept in the generation, so the block state
    // is reset before it and again after it.
    g.gen.ResetBlockStatementState(g.baseName);
    WriteScrapVariables(g);
    g.gen.ResetBlockStatementState(g.baseName);

    out.Put("\n\nfuncdefs:\n");
    WritePageFuncDefs(g, *g.program->GetTypeRoot(TYPE_PAGE), library);
    WritePageFuncDefs(g, *g.program->GetTypeRoot(TYPE_VERIFY_PAGE), 0);
    WriteDllProtoText(g);
    g.gen.ResetBlockStatementState(g.baseName);

    out.Put("\n\nfaxdocumentdefs:\n");
    WriteFaxDocumentDefs(g);

    out.Put("\n\nvsentencedefs:\n");
    g.gen.ResetBlockStatementState(g.baseName);

    out.Put("\n\nfunctions:\n\n");
    // Tested before the page functions are generated, so that a write failure in the sections
    // above ends the build here.
    if (out.Failed())
        return g.Failed(ZEL_E_WRITE_FILE);
    if (int result = WritePageFunctions(*g.program->GetTypeRoot(TYPE_PAGE), out, library, g.gen))
        return result;
    if (int result = WritePageFunctions(*g.program->GetTypeRoot(TYPE_VERIFY_PAGE), out, 0, g.gen))
        return result;
    return out.Failed() ? g.Failed(ZEL_E_WRITE_FILE) : 0;
}

}  // namespace

void SetBuildFlags(int buildFlags, int stubFlag)
{
    g_Model.nBuildFlags = buildFlags;
    g_Model.nStubFlag = stubFlag;
}

int GetBuildFlags() { return g_Model.nBuildFlags; }
int GetStubFlag() { return g_Model.nStubFlag; }
void ResetGlobalSegmentCounter() { g_Model.nGlobalSegments = 0; }

int SourceGeneration::Failed(int code, const std::string& text)
{
    // The first text is kept: a detailed message set deep in the generation survives when a caller
    // later reports a general code. The code returned is still the one given in this call.
    if (m_failureText.empty())
        m_failureText = text.empty() ? GetModelMessage(code) : text;
    return code;
}

std::string ModelMessageNaming(int code, const char* name)
{
    const std::string message = GetModelMessage(code);
    // The name is put in by cutting the message, not by formatting, so a percent sign in a name
    // does no harm. Only the first %s is replaced: "Block %s is empty" with "Menu" becomes "Block
    // Menu is empty".
    const size_t at = message.find("%s");
    return at == std::string::npos ? message : message.substr(0, at) + name + message.substr(at + 2);
}

bool SourceWriter::Put(const std::string& text)
{
    // After one failed write nothing more is written, so the file never continues after a gap and
    // callers may check Failed() late.
    if (m_failed)
        return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        m_failed = true;
    return !m_failed;
}

bool SourceWriter::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The whole text is built in memory first, so a line has no fixed length limit.
    const std::string text = FormatV(format, args);
    va_end(args);
    return Put(text);
}

std::string GetTypeDeclName(int type, int size, bool member, TProgram* pProgram)
{
    if (type >= TYPE_FIRST_USER_STRUCT) {
        const StructType* pStruct = FindStructTypeById(type, pProgram);
        return std::string("structure ") + (pStruct != nullptr ? pStruct->Name : "");
    }
    switch (type) {
    case 5:
        return "number";
    case TYPE_STRING:
        // A string variable is declared one longer than its stored size and a structure member is
        // not: size 10 gives string(11) for a variable and string(10) for a member.
        return Format("string(%d)", member ? size : size + 1);
    case 11:
    case 21:
    case 23:
    case 25:
        return "integer ";
    case 19:
        return "datenumber";
    case 20:
        return "datestring";
    case 30:
        return "faxdocument";
    case 35:
    case 46:
        return "vsentence";
    case 53:
        return "boolean";
    default:
        break;
    }
    const DataTypeSlot* pSlot = GetDataTypeSlot(type);
    const char* name = pSlot != nullptr && pSlot->Name != nullptr ? pSlot->Name : "";
    // Types without a spelling of their own above use the name from the type table, with
    // "structure " in front if the table marks them so.
    if (pSlot != nullptr && pSlot->StructFlag)
        return std::string("structure ") + name;
    return name;
}

const char* GetTypeLayout(int type)
{
    // These strings follow the alphabet of FormatLayout and must match the stored bytes exactly,
    // as the reader skips no padding: "hhhhi" covers 4 times 4 plus 2, 18 bytes. A changed
    // structure needs its layout changed with it. Null tells callers to treat the type as a scalar
    // or a user structure.
    switch (type) {
    case 9: return "hhhhhhhiiih";
    case 10: return "hhiiii";
    case 12: return "iiiliiiiiii";
    case 13: return "iiiih";
    case 14: return "ihhhiiliiiiiiihiihiihis2s65";
    case 15: return "iihilhhhhhi000000000";
    case 16: return "iihhhhhhhhhhiii";
    case 24: return "hhiiiii";
    case 26: return "s20hhhhh";
    case 27: return "iiihhhs64s64s64hhhiii";
    case 28: return "s161hhhhhiihl";
    case 36:
    case 37: return "ihhhhhih";
    case 39: return "hhs101s101s101s101s101s101s101s101";
    case 40: return "s64s128s64s64iis18";
    case 42: return "hhhhi";
    case 47: return "iihhhhhhhhhhhhhhllilliiiiilililiiiiliiiliihhili";
    case 48: return "hhhhhhhhhhhhs50s50s50s50s50s50iiiiiiiiiiiis9s9s9s9s9s9hhhhhh";
    case 49: return "hhhhhhs50s50s50s50s50s50iiiiiiiiiiiis9s9s9s9s9s9hhhhhh";
    case 50: return "hhhiiiiihihihi";
    case 51: return "iiliii";
    case 54: return "ihhhh";
    case 55: return "hs257s513s41s129s129s61s129s121is121iiiih";
    case 56: return "iiiiiiiiiiiiiii";
    case 57: return "hhhhhhhhihhhhhh";
    case 58: return "hhiiiiiiii";
    case 59: return "iihhihh";
    case 60: return "is41is161ihhhhhiiiiiiiiiiiiiiihiiiilihs41hiiihiih";
    case 61: return "s257hhhhiiiiiiiiii";
    case 62: return "hhhs61s129s61s129hh";
    case 63: return "hhs61s61s257s61";
    default: return nullptr;
    }
}

bool FormatInitialValue(StructType* pStruct, int type, const void* value, size_t valueSize, std::string& out,
                        const char* layout, bool braces, TProgram* pProgram)
{
    ValueReader reader(value, valueSize);
    // A layout takes precedence over a member list when both are given. Braces are added only
    // around structures, and on failure out may already hold the opening brace and some items.
    if (layout != nullptr || pStruct != nullptr) {
        if (braces)
            out += '{';
        const bool done = layout != nullptr ? FormatLayout(layout, reader, out)
                                            : FormatMembers(pStruct, reader, out, pProgram, 0);
        if (!done)
            return false;
        if (braces)
            out += '}';
        return true;
    }
    // For a string the byte size of the value also serves as its text length.
    return FormatScalar(type, static_cast<int>(valueSize), reader, out);
}

int GenerateProgramSource(const char* sourcePath, long customerId, long applicationId, int library,
                          std::ostream* log, SourceGeneration& gen)
{
    (void)log;  // a failure is reported by the caller
    // Failed() keeps the first text it gets, so without this a message from an earlier build would
    // hide the new one.
    gen.ClearFailure();
    TProgram* pProgram = gen.Program();
    if (pProgram == nullptr || sourcePath == nullptr)
        return gen.Failed(ZEL_E_INTERNAL1);
    // A named object, so that it lasts until this function returns and covers the whole of the
    // writing.
    TProgram::DisableSymbolPageCheck off(pProgram);

    Generation g{gen, pProgram, nullptr, {}, {}, {}, 0};
    const std::string path = sourcePath;
    const size_t slash = path.find_last_of("\\/:");
    // "C:\out\app.src" gives the folder "C:\out" and the base name "app". A colon is kept as part
    // of the folder, while a slash or backslash is cut off.
    g.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + (path[slash] == ':' ? 1 : 0));
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "app.v2.src" becomes "app.v2", and a name without a dot is
    // kept whole.
    g.baseName = fileName.substr(0, fileName.find_last_of('.'));

    // Text mode turns line feeds into CR LF, which is why the writers put out plain "\n". An
    // existing file is emptied at once, and a generation that fails later leaves what was written
    // so far.
    FILE* file = std::fopen(sourcePath, "wt+");
    if (file == nullptr)
        return g.Failed(ZEL_E_WRITE_FILE);
    // Closed on every way out, an exception included.
    struct Closer {
        FILE* file;
        ~Closer()
        {
            if (file != nullptr)
                std::fclose(file);
        }
    } closer{file};
    SourceWriter out(file);
    g.out = &out;
    int result = WriteSource(g, sourcePath, customerId, applicationId, library);
    // Disarms the closer before the explicit close; otherwise its destructor would close the same
    // file a second time.
    closer.file = nullptr;
    // Buffered output may reach the disk only at fclose, so its result counts as a write failure.
    // An earlier failure keeps its own code.
    if (std::fclose(file) != 0 && result == 0)
        result = gen.Failed(ZEL_E_WRITE_FILE);
    return result;
}
