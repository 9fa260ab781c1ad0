// The sections before the version record: what the model part's specified
// sections do not carry, so that a save and a reload lose nothing. Readers
// that know only the specified sections skip these lines, as they skip every
// line before "{VERSION}".
//
// "{Structures}": the program's own structure types with their members.
// "{CustomPowerblocks}", "{DLLs}": the custom PowerBlock texts and the DLL
// prototype text. "{VerifyTables}": the page types that are not 0 (the page
// tables themselves are rebuilt from the page-local symbols). "{DiskDefaults}":
// the values of the variables, as catalogue value lines where the catalogue's
// layout keeps a value whole, else as raw 16-bit words.
#include "file/disk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include <malloc.h>

#include "catalogue/qvvlsvar.h"
#include "file/typedval.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"
#include "model/sysvar.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

const char LOAD_ERROR[] = "Load Error.\nContinue?";

enum { FORM_TYPED = 1, FORM_WORDS = 2 };
enum { ELEMENT_LIMIT = 32767 };

// 0 to go on, 9754 when the user stopped.
int Problem(ModelFileContext& context, const std::string& text, int16_t number)
{
    return context.Ask(text.c_str(), number) ? 0 : LOAD_STOPPED;
}

// Parses one line already read with the record reader's own rules, by
// giving it a stream of that one line.
int ParseLine(AbstrRecord& record, const std::string& line, const delimiter& d)
{
    // As the line would come from a stream of its own: up to a line end,
    // without a CR before it.
    std::string text = line.substr(0, line.find('\n'));
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    const int read = record.ParseTextDelimited(text, d.prefix, d.separator, d.suffix, nullptr);
    return read == RECORD_READ ? RECORD_READ : RECORD_MALFORMED;
}

// Splits a text line as the record reader does ("~," inside a field stands
// for ","), without the field lengths the record reader needs: texts of any
// length. The fields come back unescaped.
bool SplitTextLine(std::string line, const delimiter& d, size_t fields, std::vector<CString>& out)
{
    out.clear();
    const std::string sep(d.separator);
    size_t pos = line.find(d.prefix);
    if (pos == std::string::npos)
        return false;
    pos += std::strlen(d.prefix);
    // The field is copied by runs between its escaped separators, never
    // erased from in place: a text of many of them stays linear.
    std::string field;
    for (size_t i = 0; i < fields; ++i) {
        field.clear();
        size_t at = line.find(sep, pos);
        while (at != std::string::npos && at > pos && line[at - 1] == '~') {
            field.append(line, pos, at - 1 - pos);
            field += sep;
            pos = at + sep.size();
            at = line.find(sep, pos);
        }
        if (at == std::string::npos)
            return false;
        field.append(line, pos, at - pos);
        out.push_back(UnescapeFieldText(field.c_str()));
        pos = at + sep.size();
    }
    const size_t n = std::strlen(d.suffix);
    return pos + n <= line.size() && line.compare(pos, n, d.suffix) == 0;
}

int WriteTextLine(RecordStream& stream, const delimiter& d, const std::vector<const char*>& texts)
{
    CString line(d.prefix);
    for (const char* text : texts) {
        line += EscapeFieldText(text != nullptr ? text : "");
        line += d.separator;
    }
    line += d.suffix;
    return WriteRecordLine(stream, line) ? 0 : ZEL_E_WRITE_FILE;
}

// ---- Structure types ----

std::unique_ptr<AbstrRecord> StructRecord()
{
    std::unique_ptr<AbstrRecord> r(new AbstrRecord);
    r->AddField(std::make_unique<STRING_Field>("Name", STRUCT_NAME_SIZE));
    for (const char* name : {"TypeNum", "CantDelete", "MembersAreInvisible", "NextStructMemNum", "RefCnt",
                             "PutInCurListBox"})
        r->AddField(std::make_unique<SHORT_Field>(name));
    r->AddField(std::make_unique<LONG_Field>("Allowed1"));
    r->AddField(std::make_unique<LONG_Field>("Allowed2"));
    for (const char* name : {"AddStructs", "StructNum", "WholeArray", "MinNumber", "CheckDefForMem", "FromHeader"})
        r->AddField(std::make_unique<SHORT_Field>(name));
    return r;
}

std::unique_ptr<AbstrRecord> MemberRecord()
{
    std::unique_ptr<AbstrRecord> r(new AbstrRecord);
    r->AddField(std::make_unique<STRING_Field>("Name", STRUCT_NAME_SIZE));
    for (const char* name : {"ElemNum", "Type", "Size", "RefCnt"})
        r->AddField(std::make_unique<SHORT_Field>(name));
    r->AddField(std::make_unique<STRING_Field>("Comment", 512));
    return r;
}

bool IsUserStructure(const StructType* p)
{
    return p->TypeNum >= TYPE_FIRST_USER_STRUCT;
}

int WriteStructures(RecordStream& stream, TProgram* pProgram)
{
    StructList* pList = pProgram->GetStructList();
    bool any = false;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef)
        any = any || IsUserStructure(p);
    if (!any)
        return 0;
    WriteSectionTag(stream, SECTION_STRUCTURES, 0);
    AbstrRecord head;
    head.AddField(std::make_unique<SHORT_Field>("NextStructNum"));
    head.SetShort(0, pList->NextStructNum);
    head.WriteText(stream, SECTION_STRUCTURES);
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (!IsUserStructure(p))
            continue;
        std::unique_ptr<AbstrRecord> r = StructRecord();
        char name[STRUCT_NAME_SIZE + 1] = {};
        std::memcpy(name, p->Name, STRUCT_NAME_SIZE);
        r->GetField(0)->SetValue(name);
        const int shorts[] = {p->TypeNum, p->CantDelete, p->MembersAreInvisible, p->NextStructMemNum, p->RefCnt,
                              p->PutInCurListBox};
        for (int i = 0; i < 6; ++i)
            r->SetShort(1 + i, shorts[i]);
        r->SetLong(7, p->Allowed1);
        r->SetLong(8, p->Allowed2);
        // A header's structure read back in a later session is one of an
        // earlier session.
        const int more[] = {p->AddStructs, p->StructNum, p->WholeArray, p->MinNumber, p->CheckDefForMem,
                            p->FromHeader == 1 ? 2 : p->FromHeader};
        for (int i = 0; i < 6; ++i)
            r->SetShort(9 + i, more[i]);
        r->WriteText(stream, SECTION_STRUCTURES);
        WriteSectionTag(stream, SECTION_MEMBERS, 0);
        for (StructMember* m = p->FstMem; m != nullptr; m = m->Next) {
            std::unique_ptr<AbstrRecord> mr = MemberRecord();
            char memberName[STRUCT_NAME_SIZE + 1] = {};
            std::memcpy(memberName, m->Name, STRUCT_NAME_SIZE);
            mr->GetField(0)->SetValue(memberName);
            mr->SetShort(1, m->ElemNum);
            mr->SetShort(2, m->Type);
            mr->SetShort(3, m->Size);
            mr->SetShort(4, m->RefCnt);
            mr->GetField(5)->SetValue(m->Comment != nullptr ? m->Comment : "");
            mr->WriteText(stream, SECTION_MEMBERS);
        }
        WriteSectionTag(stream, SECTION_MEMBERS, 1);
    }
    return WriteSectionTag(stream, SECTION_STRUCTURES, 1) ? 0 : ZEL_E_WRITE_FILE;
}

// The structure being read: its members are checked against each other, and
// its next member number is settled when its member lines are done.
struct StructInProgress {
    StructType* p = nullptr;
    int nextMember = 1;
    StructMember** tail = nullptr;
    // Looked up rather than walked: a file may hold any number of lines.
    std::set<int> numbers;
    std::set<std::string> names;
};

void FinishStructure(StructInProgress& s)
{
    if (s.p == nullptr)
        return;
    int next = s.nextMember;
    for (StructMember* m = s.p->FstMem; m != nullptr; m = m->Next)
        next = std::max(next, m->ElemNum + 1);
    s.p->NextStructMemNum = static_cast<int16_t>(std::min(next, 32767));
    s.p = nullptr;
    s.numbers.clear();
    s.names.clear();
}

bool IsIdentifierText(const char* name)
{
    for (; *name != '\0'; ++name) {
        const char c = *name;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// The numbers and names a new structure type of a section must not repeat,
// looked up rather than found by walking the list once per line. The names
// are compared as they are: the list's are identifiers, whose lstrcmpA
// order tells no two apart that differ. Without such a list, or while a
// structure type has variables, every line is checked by the list itself.
struct StructureNamesInUse {
    bool indexed = true;
    std::set<int> numbers;
    std::set<std::string> structures;
    std::set<std::string> customs;

    explicit StructureNamesInUse(TProgram* pProgram)
    {
        for (StructType* p = pProgram->GetStructList()->First; p != nullptr; p = p->NextDef) {
            const std::string name(p->Name, strnlen(p->Name, STRUCT_NAME_SIZE));
            if (p->root != nullptr || !IsIdentifierText(name.c_str()))
                indexed = false;
            numbers.insert(p->TypeNum);
            structures.insert(name);
        }
        for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next)
            customs.insert(std::string(p->Name, strnlen(p->Name, CUSTOM_NAME_SIZE)));
    }

    static int Taken(const char* name, void* context)
    {
        const StructureNamesInUse* self = static_cast<const StructureNamesInUse*>(context);
        if (self->customs.count(name) != 0)
            return ZEL_E_CUSTOM_EXISTS;
        return self->structures.count(name) != 0 ? ZEL_E_STRUCT_EXISTS : 0;
    }

    // 0 when a type of the number and name can be made.
    int Check(int number, const char* name, TProgram* pProgram)
    {
        if (!indexed)
            return FindStructTypeById(number, pProgram) != nullptr ? ZEL_E_STRUCT_EXISTS
                                                                   : CheckStructureName(name, pProgram);
        if (numbers.count(number) != 0)
            return ZEL_E_STRUCT_EXISTS;
        return CheckStructureNameAgainst(name, Taken, this, pProgram);
    }

    void Add(const StructType* p)
    {
        numbers.insert(p->TypeNum);
        structures.insert(std::string(p->Name, strnlen(p->Name, STRUCT_NAME_SIZE)));
    }
};

// A structure line: the type re-created with its number, behind the ones
// read before it, so that the list keeps its order. 0 also when the line
// was refused (reported); -102; 9754.
int ReadStructureLine(ModelFileContext& context, const std::string& line, StructType*** pppTail, StructInProgress& s,
                      StructureNamesInUse& inUse)
{
    TProgram* pProgram = context.pProgram;
    std::unique_ptr<AbstrRecord> r = StructRecord();
    if (ParseLine(*r, line, GetDelimiter(SECTION_STRUCTURES)) != RECORD_READ)
        return Problem(context, std::string("A structure definition could not be read.\n") + LOAD_ERROR, 71);
    const char* name = r->Text(0);
    const int number = r->Short(1);
    // A number at the end of the 16-bit numbers would leave none for the
    // next structure type.
    if (number < TYPE_FIRST_USER_STRUCT || number >= INT16_MAX || inUse.Check(number, name, pProgram) != 0)
        return Problem(context, std::string("Structure ") + name + " can not be created.\n" + LOAD_ERROR, 72);
    StructList* pList = pProgram->GetStructList();
    StructType* p = NewStructureType(name, r->Short(2), r->Short(3), pProgram, r->Short(14));
    if (p == nullptr)
        return ZEL_E_NO_MEMORY;
    // Made at the head of the list; moved behind the types read before it.
    pList->First = p->NextDef;
    p->NextDef = **pppTail;
    **pppTail = p;
    *pppTail = &p->NextDef;
    p->TypeNum = static_cast<int16_t>(number);
    p->RefCnt = 0;
    p->PutInCurListBox = r->Short(6);
    p->Allowed1 = static_cast<uint32_t>(r->Long(7));
    p->Allowed2 = static_cast<uint32_t>(r->Long(8));
    p->AddStructs = r->Short(9);
    p->StructNum = r->Short(10);
    p->WholeArray = r->Short(11);
    p->MinNumber = r->Short(12);
    p->CheckDefForMem = r->Short(13);
    inUse.Add(p);
    context.structures.push_back({static_cast<int16_t>(number), r->Short(5)});
    s.p = p;
    s.nextMember = r->Short(4);
    s.tail = &p->FstMem;
    return 0;
}

int ReadMemberLine(ModelFileContext& context, const std::string& line, StructInProgress& s)
{
    std::unique_ptr<AbstrRecord> r = MemberRecord();
    if (ParseLine(*r, line, GetDelimiter(SECTION_MEMBERS)) != RECORD_READ)
        return Problem(context, std::string("A structure member could not be read.\n") + LOAD_ERROR, 73);
    const char* name = r->Text(0);
    const int number = r->Short(1);
    const int type = r->Short(2);
    const int size = r->Short(3);
    const std::string key(name, strnlen(name, STRUCT_NAME_SIZE));
    const bool clash = s.numbers.count(number) != 0 || s.names.count(key) != 0;
    if (*name == '\0' || number < 1 || type < 0 || size < 0 || clash)
        return Problem(context,
                       std::string("Member ") + name + " of " + s.p->Name + " can not be created.\n" + LOAD_ERROR, 74);
    StructMember* m = NewStructMember(name, type, size, s.p);
    if (m == nullptr)
        return ZEL_E_NO_MEMORY;
    m->ElemNum = static_cast<int16_t>(number);
    m->RefCnt = r->Short(4);
    const char* comment = r->Text(5);
    if (*comment != '\0') {
        m->Comment = new (std::nothrow) char[std::strlen(comment) + 1];
        if (m->Comment == nullptr) {
            delete m;
            return ZEL_E_NO_MEMORY;
        }
        std::strcpy(m->Comment, comment);
    }
    *s.tail = m;
    s.tail = &m->Next;
    s.numbers.insert(number);
    s.names.insert(key);
    return 0;
}

int ReadStructures(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    const char* end = SectionTag(SECTION_STRUCTURES, 1);
    const char* membersBegin = SectionTag(SECTION_MEMBERS, 0);
    const char* membersEnd = SectionTag(SECTION_MEMBERS, 1);
    StructList* pList = pProgram->GetStructList();
    // The types read go in front of the ones the program has, in file order.
    StructType** ppTail = &pList->First;
    StructInProgress s;
    StructureNamesInUse inUse(pProgram);
    bool first = true, inMembers = false;
    CString text;
    int result = 0;
    for (;;) {
        if (!ReadRecordLine(context.stream, text)) {
            result = context.Fail(ReadReason::EndInStructures, ZEL_E_BAD_FILE);
            break;
        }
        const std::string line(static_cast<const char*>(text), text.GetLength());
        if (line == end)
            break;
        if (first) {
            first = false;
            AbstrRecord head;
            head.AddField(std::make_unique<SHORT_Field>("NextStructNum"));
            if (ParseLine(head, line, GetDelimiter(SECTION_STRUCTURES)) == RECORD_READ)
                continue;
            // Not the number: taken as the first structure line.
        }
        if (line == membersBegin) {
            inMembers = true;
        } else if (line == membersEnd) {
            inMembers = false;
            FinishStructure(s);
        } else if (inMembers) {
            // The members of a refused structure are skipped with it.
            if (s.p != nullptr)
                result = ReadMemberLine(context, line, s);
        } else {
            FinishStructure(s);
            result = ReadStructureLine(context, line, &ppTail, s, inUse);
        }
        if (result != 0)
            break;
    }
    FinishStructure(s);
    // The head is only a bound of the numbers the file holds: the next
    // number is the one after the highest structure read, whatever the head
    // claims beyond it.
    int highest = TYPE_FIRST_USER_STRUCT - 1;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef)
        highest = std::max<int>(highest, p->TypeNum);
    pList->NextStructNum = static_cast<int16_t>(highest + 1);
    return result;
}

// ---- Custom PowerBlocks and the DLL prototype text ----

int WriteCustomBlocks(RecordStream& stream, TProgram* pProgram)
{
    if (pProgram->m_pCustomNames == nullptr)
        return 0;
    WriteSectionTag(stream, SECTION_CUSTOM_POWERBLOCKS, 0);
    const delimiter d = GetDelimiter(SECTION_CUSTOM_POWERBLOCKS);
    for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next) {
        char name[CUSTOM_NAME_SIZE + 1] = {};
        std::memcpy(name, p->Name, CUSTOM_NAME_SIZE);
        if (WriteTextLine(stream, d, {name, p->Text}) != 0)
            return ZEL_E_WRITE_FILE;
    }
    return WriteSectionTag(stream, SECTION_CUSTOM_POWERBLOCKS, 1) ? 0 : ZEL_E_WRITE_FILE;
}

char* CopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(ModelMalloc(n));
    if (copy != nullptr)
        std::memcpy(copy, text, n);
    return copy;
}

// The structure types, custom PowerBlocks and names of structure-typed
// symbols of the program, indexed once for a reader that checks many names
// while nothing but its own additions changes them: each name is looked up
// instead of walking the lists. Names are compared as lstrcmpA compares them,
// which tells apart exactly the texts of letters, digits, "_" and "$" that
// differ: a name of any other form, or an index that holds one, is left to
// the walk.
class ProgramNames : public NameLookups {
public:
    explicit ProgramNames(TProgram* pProgram)
    {
        for (StructType* p = pProgram->GetStructList()->First; p != nullptr; p = p->NextDef) {
            const std::string name(p->Name, strnlen(p->Name, STRUCT_NAME_SIZE));
            if (!IsPlainName(name.c_str()))
                m_structuresExact = false;
            m_structures.insert(name);
            if (p->TypeNum < TYPE_FIRST_USER_STRUCT || p->root == nullptr)
                continue;
            ForEachSymbolNode(p->root, [&](Symbol* s) {
                const std::string held(s->Name, strnlen(s->Name, SYMBOL_NAME_SIZE));
                if (!IsPlainName(held.c_str()))
                    m_holdersExact = false;
                std::vector<StructType*>& holders = m_holders[held];
                if (holders.empty() || holders.back() != p)
                    holders.push_back(p);
            });
        }
        for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next)
            AddCustom(p);
    }

    // A custom PowerBlock added by the reader.
    void AddCustom(const CustomBlockName* p) { m_customs.insert(std::string(p->Name, strnlen(p->Name, CUSTOM_NAME_SIZE))); }

    int StructureNamed(const char* name) const override
    {
        if (!m_structuresExact || !IsPlainName(name))
            return -1;
        return m_structures.count(name) != 0 ? 1 : 0;
    }
    int CustomNamed(const char* name) const override { return m_customs.count(name) != 0 ? 1 : 0; }
    const std::vector<StructType*>* StructuresHolding(const char* name) const override
    {
        static const std::vector<StructType*> s_none;
        if (!m_holdersExact || !IsPlainName(name))
            return nullptr;
        const auto found = m_holders.find(name);
        return found != m_holders.end() ? &found->second : &s_none;
    }

private:
    static bool IsPlainName(const char* name)
    {
        for (; *name != '\0'; ++name) {
            const char c = *name;
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
                return false;
        }
        return true;
    }

    bool m_structuresExact = true;
    bool m_holdersExact = true;
    std::unordered_set<std::string> m_structures;
    std::unordered_set<std::string> m_customs;
    std::unordered_map<std::string, std::vector<StructType*>> m_holders;
};

// The names a section reads, in its order: linked behind the program's own
// when the section ends, however it ends. Until then each new name is checked
// against the names read by a look-up, not a walk of the list.
struct CustomNamesRead {
    TProgram* pProgram;
    CustomBlockName* first = nullptr;
    CustomBlockName** tail = &first;
    std::set<std::string> names;
    ProgramNames atStart;

    explicit CustomNamesRead(TProgram* pProgram_) : pProgram(pProgram_), atStart(pProgram_) {}
    CustomNamesRead(const CustomNamesRead&) = delete;
    CustomNamesRead& operator=(const CustomNamesRead&) = delete;
    ~CustomNamesRead()
    {
        CustomBlockName** end = &pProgram->m_pCustomNames;
        while (*end != nullptr)
            end = &(*end)->Next;
        *end = first;
    }

    // The entry made for the name; null with *pError when it cannot be made
    // or the section named it before (ZEL_E_CUSTOM_EXISTS, as the list says).
    CustomBlockName* Add(const char* name, int* pError)
    {
        CustomBlockName* p = nullptr;
        *pError = AddCustomBlockName(&p, name, pProgram, &atStart);
        if (*pError != 0)
            return nullptr;
        if (!names.insert(p->Name).second) {
            FreeCustomBlockNames(&p);
            *pError = ZEL_E_CUSTOM_EXISTS;
            return nullptr;
        }
        *tail = p;
        tail = &p->Next;
        return p;
    }
};

int ReadCustomBlocks(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    const char* end = SectionTag(SECTION_CUSTOM_POWERBLOCKS, 1);
    const delimiter d = GetDelimiter(SECTION_CUSTOM_POWERBLOCKS);
    CString text;
    std::vector<CString> fields;
    CustomNamesRead read(pProgram);
    for (;;) {
        if (!ReadRecordLine(context.stream, text))
            return context.Fail(ReadReason::EndInCustomBlocks, ZEL_E_BAD_FILE);
        if (std::strcmp(text, end) == 0)
            return 0;
        int result = 0;
        if (!SplitTextLine(std::string(static_cast<const char*>(text), text.GetLength()), d, 2, fields)) {
            result = Problem(context, std::string("A custom PowerBlock could not be read.\n") + LOAD_ERROR, 75);
        } else {
            int error = 0;
            CustomBlockName* p = read.Add(fields[0], &error);
            if (error == ZEL_E_NO_MEMORY)
                return error;
            if (p == nullptr) {
                result = Problem(context,
                                 std::string("Custom PowerBlock ") + static_cast<const char*>(fields[0]) +
                                     " can not be created.\n" + LOAD_ERROR,
                                 76);
            } else if (fields[1].GetLength() > 0 && (p->Text = CopyText(fields[1])) == nullptr) {
                return ZEL_E_NO_MEMORY;
            }
        }
        if (result != 0)
            return result;
    }
}

int WriteDllText(RecordStream& stream, TProgram* pProgram)
{
    if (pProgram->m_pDllProto == nullptr || *pProgram->m_pDllProto == '\0')
        return 0;
    WriteSectionTag(stream, SECTION_DLLS, 0);
    if (WriteTextLine(stream, GetDelimiter(SECTION_DLLS), {pProgram->m_pDllProto}) != 0)
        return ZEL_E_WRITE_FILE;
    return WriteSectionTag(stream, SECTION_DLLS, 1) ? 0 : ZEL_E_WRITE_FILE;
}

int ReadDllText(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    const char* end = SectionTag(SECTION_DLLS, 1);
    const delimiter d = GetDelimiter(SECTION_DLLS);
    CString text;
    std::vector<CString> fields;
    bool read = false;
    for (;;) {
        if (!ReadRecordLine(context.stream, text))
            return context.Fail(ReadReason::EndInDlls, ZEL_E_BAD_FILE);
        if (std::strcmp(text, end) == 0)
            return 0;
        int result = 0;
        if (read || !SplitTextLine(std::string(static_cast<const char*>(text), text.GetLength()), d, 1, fields)) {
            result = Problem(context, std::string("The DLL prototypes could not be read.\n") + LOAD_ERROR, 77);
        } else {
            read = true;
            char* copy = CopyText(fields[0]);
            if (copy == nullptr)
                return ZEL_E_NO_MEMORY;
            std::free(pProgram->m_pDllProto);
            pProgram->m_pDllProto = copy;
        }
        if (result != 0)
            return result;
    }
}

// ---- Page types ----

bool IsLivePage(const Symbol* p)
{
    return !p->Deleted && (p->Type == TYPE_PAGE || p->Type == TYPE_VERIFY_PAGE);
}

int PageTypeOf(const Symbol* p)
{
    const PageRecord* pRecord = static_cast<const PageRecord*>(p->Variable);
    return pRecord != nullptr ? pRecord->PageType : 0;
}

std::vector<Symbol*> LivePages(TProgram* pProgram)
{
    std::vector<Symbol*> pages;
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE})
        ForEachSymbolInNameOrder(*pProgram->GetTypeRoot(type), [&](Symbol* p) {
            if (IsLivePage(p))
                pages.push_back(p);
        });
    return pages;
}

std::unique_ptr<AbstrRecord> PageTypeRecord()
{
    std::unique_ptr<AbstrRecord> r(new AbstrRecord);
    r->AddField(std::make_unique<STRING_Field>("Name", SYMBOL_NAME_SIZE));
    r->AddField(std::make_unique<SHORT_Field>("PageType"));
    return r;
}

int WritePageTypes(RecordStream& stream, TProgram* pProgram)
{
    std::vector<Symbol*> pages;
    for (Symbol* p : LivePages(pProgram))
        if (PageTypeOf(p) != 0)
            pages.push_back(p);
    if (pages.empty())
        return 0;
    WriteSectionTag(stream, SECTION_VERIFY_TABLES, 0);
    for (Symbol* p : pages) {
        std::unique_ptr<AbstrRecord> r = PageTypeRecord();
        r->GetField(0)->SetValue(p->Name);
        r->SetShort(1, PageTypeOf(p));
        if (!r->WriteText(stream, SECTION_VERIFY_TABLES))
            return ZEL_E_WRITE_FILE;
    }
    return WriteSectionTag(stream, SECTION_VERIFY_TABLES, 1) ? 0 : ZEL_E_WRITE_FILE;
}

int ReadPageTypes(ModelFileContext& context)
{
    for (;;) {
        std::unique_ptr<AbstrRecord> r = PageTypeRecord();
        const int read = r->ReadText(context.stream, SECTION_VERIFY_TABLES);
        if (read == RECORD_END_OF_STREAM)
            return context.Fail(ReadReason::EndInPageTypes, ZEL_E_BAD_FILE);
        if (read == RECORD_END_LINE)
            return 0;
        const int type = r->Short(1);
        int result = 0;
        if (read != RECORD_READ || type < PAGE_ORDINARY || type > PAGE_IMPORTED)
            result = Problem(context, std::string("A page type could not be read.\n") + LOAD_ERROR, 78);
        else
            context.pageTypes[r->Text(0)] = type;
        if (result != 0)
            return result;
    }
}

// ---- Values ----

// Blocks, sentences, lists, pages, libraries and headers keep their data
// elsewhere or have none.
bool ValueType(int type)
{
    switch (type) {
    case TYPE_POWERBLOCK:
    case TYPE_VOICE_SENTENCE:
    case TYPE_RES_PERM_LIST:
    case TYPE_PAGE:
    case TYPE_VERIFY_PAGE:
    case TYPE_LIBRARY:
    case TYPE_HEADER:
        return false;
    default:
        return true;
    }
}

bool CarriesValue(const Symbol* p)
{
    return ValueType(p->Type) && !p->Deleted && p->Variable != nullptr;
}

// The bytes of one element of the symbol's value: a string's size, 4 for
// MenuKParm, a fax document's record, a user structure's member sum, and
// for the other types the largest of the sizes the model gives the type,
// so that no way of making the value holds more than the file keeps.
int ElementSize(const Symbol* p, TProgram* pProgram)
{
    if (p->Type == TYPE_STRING)
        return p->Size;
    if (p->Type == TYPE_FAX_DOCUMENT)
        return static_cast<int>(sizeof(FaxDocument));
    if (p->Type >= TYPE_FIRST_USER_STRUCT)
        return GetDataTypeSize(p->Type, pProgram);
    int size = std::max(TypeByteSize(p->Type), GetDataTypeSize(p->Type, pProgram));
    if (const DataTypeSlot* pSlot = GetDataTypeSlot(p->Type))
        size = std::max<int>(size, pSlot->Size);
    return size;
}

int ElementCount(const Symbol* p)
{
    return p->ArraySize > 1 ? p->ArraySize : 1;
}

// Whether the catalogue has a layout of the element's size for the type.
bool TypedFormFits(int type, int size)
{
    if (type == TYPE_DB_INFO || type == TYPE_NAME_BUFF || type == TYPE_FAX_REQUEST || type == TYPE_PAGE ||
        type == TYPE_VERIFY_PAGE)
        return false;
    const CatalogueLayout* pLayout = FindCatalogueLayout(type);
    if (pLayout == nullptr)
        return false;
    return type == TYPE_STRING ? size >= 1 && size <= 255 : pLayout->size == size;
}

// Whether the element comes back byte for byte from its typed line (a double
// in the catalogue's number text, or a string with bytes after its end,
// would not).
bool TypedFormKeeps(ModelFileContext& context, int type, const uint8_t* element, int size)
{
    const CatalogueLayout* pLayout = FindCatalogueLayout(type);
    std::unique_ptr<AbstrRecord> out;
    if (type == TYPE_STRING) {
        const void* nul = std::memchr(element, '\0', static_cast<size_t>(size));
        if (nul == nullptr)
            return false;
        for (const uint8_t* q = static_cast<const uint8_t*>(nul); q < element + size; ++q)
            if (*q != 0)
                return false;
        // A text with nothing that its line escapes or marks comes back as
        // it is: no line need be tried.
        const char* text = reinterpret_cast<const char*>(element);
        const size_t length = std::strlen(text);
        if (text[std::strcspn(text, ",\r\n^")] == '\0' && (length == 0 || text[length - 1] != '~'))
            return true;
        out.reset(new AbstrRecord);
        out->AddField(std::make_unique<STRING_Field>("String", size, element));
    } else {
        // Whole numbers of one, two and four bytes come back from their
        // digits exactly.
        bool whole = true;
        int total = 0;
        for (int i = 0; i < pLayout->count; ++i) {
            const CatalogueField& f = pLayout->fields[i];
            whole = whole && ((f.cls == F_UCHAR && f.length == 1) || (f.cls == F_SHORT && f.length == 2) ||
                              (f.cls == F_LONG && f.length == 4));
            total += f.length;
        }
        if (whole && total == size)
            return true;
        out.reset(new Qvvls_Variable(*pLayout, element));
    }
    // The line the value is written as, read back as the reader would get
    // it from the file: up to a line end, without a CR before it.
    std::string& line = context.line;
    FormatStructValueLine(out.get(), line);
    line.resize(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::unique_ptr<AbstrRecord> in(out->GetFieldCount() == 1 && type == TYPE_STRING ? new AbstrRecord(*out)
                                                                                       : new Qvvls_Variable(*pLayout));
    const int read = ParseStructValueLine(in.get(), line);
    if (read != RECORD_READ || in->Size() != static_cast<uint32_t>(size))
        return false;
    std::vector<uint8_t> back(static_cast<size_t>(size));
    in->ToBuffer(back.data());
    return std::memcmp(back.data(), element, static_cast<size_t>(size)) == 0;
}

// Every field back to zero, as a record just made.
void ZeroRecordFields(AbstrRecord& record)
{
    for (int i = 0; i < record.GetFieldCount(); ++i)
        record.GetField(i)->SetValue(nullptr);
}

std::unique_ptr<AbstrRecord> ValueHeadRecord()
{
    std::unique_ptr<AbstrRecord> r(new AbstrRecord);
    r->AddField(std::make_unique<STRING_Field>("Name", SYMBOL_NAME_SIZE));
    for (const char* name : {"Type", "Count", "Form"})
        r->AddField(std::make_unique<SHORT_Field>(name));
    return r;
}

int WriteWordsLine(RecordStream& stream, const uint8_t* element, int size)
{
    const delimiter d = GetDelimiter(SECTION_BLOCK_TABLE);
    CString line(d.prefix);
    for (int i = 0; i < size; i += 2) {
        const uint16_t word = static_cast<uint16_t>(element[i] | (i + 1 < size ? element[i + 1] << 8 : 0));
        char number[16];
        std::snprintf(number, sizeof number, "%hd", static_cast<int16_t>(word));
        line += number;
        line += d.separator;
    }
    line += d.suffix;
    return WriteRecordLine(stream, line) ? 0 : ZEL_E_WRITE_FILE;
}

// bytes: the buffer of every value's element images, kept from value to value.
int WriteValue(ModelFileContext& context, Symbol* p, std::vector<uint8_t>& bytes)
{
    TProgram* pProgram = context.pProgram;
    const int size = ElementSize(p, pProgram);
    const int count = ElementCount(p);
    if (size <= 0 || static_cast<long long>(size) * count > 0x7FFFFFFF) {
        std::string text = std::string("The value of ") + p->Name + " can not be saved.\nContinue Saving?";
        return context.Ask(text.c_str(), 79) ? 0 : LOAD_STOPPED;
    }
    // The element images, never reading past the value's own block.
    bytes.assign(static_cast<size_t>(size) * count, 0);
    const size_t held = _msize(p->Variable);
    std::memcpy(bytes.data(), p->Variable, std::min(held, bytes.size()));
    // A fax document names the program that holds it, which is no part of
    // the document: a read gives it the program it is read into.
    if (p->Type == TYPE_FAX_DOCUMENT) {
        for (int i = 0; i < count; ++i)
            std::memset(&bytes[static_cast<size_t>(i) * size + offsetof(FaxDocument, Owner)], 0,
                        sizeof(FaxDocument::Owner));
    }

    int form = TypedFormFits(p->Type, size) ? FORM_TYPED : FORM_WORDS;
    for (int i = 0; form == FORM_TYPED && i < count; ++i)
        if (!TypedFormKeeps(context, p->Type, &bytes[static_cast<size_t>(i) * size], size))
            form = FORM_WORDS;

    // The head record's line, formatted straight from the values.
    RecordLine& head = context.valueHeadLine;
    head.Start();
    head.Text(p->Name, SYMBOL_NAME_SIZE);
    for (const int value : {static_cast<int>(p->Type), count, form})
        head.Number(static_cast<int16_t>(value));
    if (!head.Write(context.stream))
        return ZEL_E_WRITE_FILE;
    for (int i = 0; i < count; ++i) {
        const uint8_t* element = &bytes[static_cast<size_t>(i) * size];
        if (form == FORM_WORDS) {
            if (WriteWordsLine(context.stream, element, size) != 0)
                return ZEL_E_WRITE_FILE;
            continue;
        }
        bool failed = false;
        const int result = WriteTypedValue(context, p->Type, element, size, p->Name, &failed);
        if (result != 0)
            return result;
        if (failed)
            return ZEL_E_WRITE_FILE;
    }
    return 0;
}

std::vector<Symbol*> ValueSymbols(TProgram* pProgram)
{
    std::vector<Symbol*> list;
    auto take = [&](Symbol* p) {
        if (CarriesValue(p))
            list.push_back(p);
    };
    // In the symbol section's order: by name within each tree.
    for (int type = 0; type < SYMBOL_TREE_COUNT; ++type)
        ForEachSymbolInNameOrder(*pProgram->GetTypeRoot(type), take);
    for (StructType* s = pProgram->GetStructList()->First; s != nullptr; s = s->NextDef)
        if (IsUserStructure(s))
            ForEachSymbolInNameOrder(s->root, take);
    return list;
}

int WriteValues(ModelFileContext& context)
{
    std::vector<Symbol*> symbols = ValueSymbols(context.pProgram);
    if (symbols.empty())
        return 0;
    WriteSectionTag(context.stream, SECTION_DISK_DEFAULTS, 0);
    std::vector<uint8_t> bytes;
    for (Symbol* p : symbols) {
        const int result = WriteValue(context, p, bytes);
        if (result != 0)
            return result;
    }
    return WriteSectionTag(context.stream, SECTION_DISK_DEFAULTS, 1) ? 0 : ZEL_E_WRITE_FILE;
}

// Keeps each head line with its element lines for after the symbol section.
int ReadValues(ModelFileContext& context)
{
    const char* end = SectionTag(SECTION_DISK_DEFAULTS, 1);
    const std::unique_ptr<AbstrRecord> head = ValueHeadRecord();
    CString text;
    for (;;) {
        if (!ReadRecordLine(context.stream, text))
            return context.Fail(ReadReason::EndInValues, ZEL_E_BAD_FILE);
        if (std::strcmp(text, end) == 0)
            return 0;
        ZeroRecordFields(*head);
        const std::string line(static_cast<const char*>(text), text.GetLength());
        PendingValue value;
        if (ParseLine(*head, line, GetDelimiter(SECTION_SYMBOLS)) != RECORD_READ || head->Short(2) < 1) {
            const int result = Problem(context, std::string("A value could not be read.\n") + LOAD_ERROR, 80);
            if (result != 0)
                return result;
            continue;
        }
        value.name = head->Text(0);
        value.type = head->Short(1);
        value.count = head->Short(2);
        value.form = head->Short(3);
        for (int i = 0; i < value.count; ++i) {
            if (!ReadRecordLine(context.stream, text))
                return context.Fail(ReadReason::EndInValues, ZEL_E_BAD_FILE);
            if (std::strcmp(text, end) == 0) {
                // Fewer lines than the head said: the value is left out.
                return Problem(context, "The value of " + value.name + " is cut short.\n" + LOAD_ERROR, 81);
            }
            value.lines.emplace_back(static_cast<const char*>(text), text.GetLength());
        }
        context.values.push_back(std::move(value));
    }
}

int ReadWordsLine(const std::string& line, uint8_t* element, int size)
{
    AbstrRecord words;
    for (int i = 0; i < size; i += 2)
        words.AddField(std::make_unique<SHORT_Field>("Word"));
    if (ParseLine(words, line, GetDelimiter(SECTION_BLOCK_TABLE)) != RECORD_READ)
        return 0;
    for (int i = 0; i < size; i += 2) {
        const uint16_t word = static_cast<uint16_t>(words.Short(i / 2));
        element[i] = static_cast<uint8_t>(word & 0xFF);
        if (i + 1 < size)
            element[i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return 1;
}

// One kept value onto its symbol; a problem is reported and the value left out.
int ApplyValue(ModelFileContext& context, const PendingValue& value)
{
    TProgram* pProgram = context.pProgram;
    Symbol* p = value.type >= 0 ? FindSymbol(value.name.c_str(), value.type, pProgram) : nullptr;
    if (p == nullptr || !ValueType(p->Type))
        return Problem(context, "No variable " + value.name + " for its value.\n" + LOAD_ERROR, 82);
    const int size = ElementSize(p, pProgram);
    const bool formOk = value.form == FORM_WORDS || (value.form == FORM_TYPED && TypedFormFits(p->Type, size));
    // The head's count and the variable's size are only numbers: no more is
    // taken than the writer ever writes, and a value in words is not taken
    // before its lines show that they can hold it, so that what is allocated
    // never outgrows the file.
    const long long total = static_cast<long long>(size) * value.count;
    if (size <= 0 || value.count != ElementCount(p) || !formOk || total > 0x7FFFFFFF)
        return Problem(context, "The value of " + value.name + " does not fit its variable.\n" + LOAD_ERROR, 83);
    if (value.form == FORM_WORDS) {
        // "(" and ")" around a number and its separator per word.
        const size_t shortest = 2 + 2 * ((static_cast<size_t>(size) + 1) / 2);
        for (const std::string& line : value.lines)
            if (line.size() < shortest)
                return Problem(context, "The value of " + value.name + " could not be read.\n" + LOAD_ERROR, 84);
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(
        static_cast<uint8_t*>(ModelCalloc(static_cast<size_t>(total), 1)), &std::free);
    if (buffer == nullptr)
        return ZEL_E_NO_MEMORY;
    uint8_t* const bytes = buffer.get();
    for (int i = 0; i < value.count; ++i) {
        uint8_t* element = &bytes[static_cast<size_t>(i) * size];
        const std::string& line = value.lines[static_cast<size_t>(i)];
        if (value.form == FORM_WORDS) {
            if (!ReadWordsLine(line, element, size))
                return Problem(context, "The value of " + value.name + " could not be read.\n" + LOAD_ERROR, 84);
            continue;
        }
        bool failed = false;
        const int result =
            ReadTypedValue(context, line, p->Type, element, size, ("The value of " + value.name).c_str(), &failed);
        if (result != 0 || failed)
            return result;
    }
    FreeSymbolValue(p, pProgram);
    void* pValue = buffer.release();
    p->Variable = pValue;
    // A fax document belongs to the program that holds it now.
    if (p->Type == TYPE_FAX_DOCUMENT)
        static_cast<FaxDocument*>(pValue)->Owner = pProgram->GetHandle();
    return 0;
}

// ---- Pages ----

// The page's table from its live page-local parameters: variables and
// sentence parameters of scope 2 (a sentence with components is a voice
// item, whose Scope is its number).
int RebuildPageTable(Symbol* pPage, const std::vector<Symbol*>& locals, TProgram* pProgram)
{
    PageParmEdit edit;
    InitPageParmEdit(&edit, pPage);
    std::vector<PageEntryToAdd> parameters;
    for (Symbol* p : locals) {
        if (!CountsAsPageParameter(p))
            continue;
        const char* name = std::strchr(p->Name, '$') + 1;
        parameters.push_back({name, p->Type, p->Type == TYPE_STRING ? p->Size : 0});
    }
    return AddPageEntries(&edit, parameters, pProgram);
}

int ApplyPages(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    for (const auto& entry : context.pageTypes) {
        Symbol* p = FindSymbol(entry.first.c_str(), TYPE_PAGE, pProgram);
        if (p == nullptr)
            p = FindSymbol(entry.first.c_str(), TYPE_VERIFY_PAGE, pProgram);
        if (p == nullptr) {
            const int result = Problem(context, "No page " + entry.first + " for its page type.\n" + LOAD_ERROR, 85);
            if (result != 0)
                return result;
        }
    }
    // The symbols of every name before a "$", gathered in one walk rather
    // than one walk per page; each list keeps the order of the walk.
    std::map<std::string, std::vector<Symbol*>> byPrefix;
    bool gathered = false;
    const std::vector<Symbol*> none;
    for (Symbol* p : LivePages(pProgram)) {
        if (p->Variable != nullptr)
            continue;
        if (!gathered) {
            std::vector<Symbol*> all;
            CollectSymbolsWithPrefix(all, "", pProgram);
            for (Symbol* symbol : all) {
                for (const char* dollar = std::strchr(symbol->Name, '$'); dollar != nullptr;
                     dollar = std::strchr(dollar + 1, '$'))
                    byPrefix[std::string(symbol->Name, dollar - symbol->Name)].push_back(symbol);
            }
            gathered = true;
        }
        auto known = context.pageTypes.find(p->Name);
        int type = PAGE_ORDINARY;
        if (known != context.pageTypes.end())
            type = known->second;
        else if (p->Type == TYPE_PAGE && p->Invisible && FindSymbol(p->Name, TYPE_LIBRARY, pProgram) != nullptr)
            type = PAGE_IMPORTED;
        if (!CreatePageRecord(p, type, pProgram))
            return ZEL_E_NO_MEMORY;
        const auto locals = byPrefix.find(p->Name);
        const int result = RebuildPageTable(p, locals != byPrefix.end() ? locals->second : none, pProgram);
        if (result != 0)
            return result;
    }
    return 0;
}

// Structure types count their variables: the file's count unless the
// symbols read show more.
void SettleStructureCounts(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    // The type of a number is the first of the list with it.
    std::map<int, StructType*> byNumber;
    for (StructType* p = pProgram->GetStructList()->First; p != nullptr; p = p->NextDef)
        byNumber.insert({p->TypeNum, p});
    for (const ReadStructure& read : context.structures) {
        const auto found = byNumber.find(read.number);
        if (found == byNumber.end())
            continue;
        StructType* p = found->second;
        int live = 0;
        ForEachSymbolNode(p->root, [&](Symbol* s) { live += s->Deleted ? 0 : 1; });
        p->RefCnt = static_cast<int16_t>(std::max<int>(live, read.refCnt));
    }
}

}  // namespace

int WriteExtensionSections(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr || pProgram->GetStructList() == nullptr)
        return ZEL_E_WRITE_FILE;
    int result = WriteStructures(context.stream, pProgram);
    if (result == 0)
        result = WriteCustomBlocks(context.stream, pProgram);
    if (result == 0)
        result = WriteDllText(context.stream, pProgram);
    if (result == 0)
        result = WritePageTypes(context.stream, pProgram);
    if (result == 0)
        result = WriteValues(context);
    if (result == 0 && !context.stream.Flush())
        result = ZEL_E_WRITE_FILE;
    return result;
}

int ReadExtensionSection(ModelFileContext& context, const char* tagLine)
{
    TProgram* pProgram = context.pProgram;
    if (tagLine == nullptr || pProgram == nullptr || pProgram->GetStructList() == nullptr)
        return 0;
    int result;
    if (std::strcmp(tagLine, SectionTag(SECTION_STRUCTURES, 0)) == 0)
        result = ReadStructures(context);
    else if (std::strcmp(tagLine, SectionTag(SECTION_CUSTOM_POWERBLOCKS, 0)) == 0)
        result = ReadCustomBlocks(context);
    else if (std::strcmp(tagLine, SectionTag(SECTION_DLLS, 0)) == 0)
        result = ReadDllText(context);
    else if (std::strcmp(tagLine, SectionTag(SECTION_VERIFY_TABLES, 0)) == 0)
        result = ReadPageTypes(context);
    else if (std::strcmp(tagLine, SectionTag(SECTION_DISK_DEFAULTS, 0)) == 0)
        result = ReadValues(context);
    else
        return 0;
    return result == 0 ? 1 : result;
}

int ApplyExtensionsAfterSymbols(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr)
        return context.Fail(ReadReason::NoProgram, READ_NO_PROGRAM);
    TProgram::DisableSymbolPageCheck unchecked(pProgram);
    SettleStructureCounts(context);
    int result = ApplyPages(context);
    for (size_t i = 0; result == 0 && i < context.values.size(); ++i)
        result = ApplyValue(context, context.values[i]);
    if (result == 0)
        result = GiveSystemVariableValues(pProgram);
    // Applied once: what was kept for it goes.
    context.pageTypes.clear();
    context.values.clear();
    context.structures.clear();
    return result;
}

int ApplyExtensionsAfterBlocks(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr)
        return context.Fail(ReadReason::NoProgram, READ_NO_PROGRAM);
    // The use counts follow the blocks that call each name.
    std::map<std::string, int> calls;
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        const char* called = pBlock != nullptr && pBlock->FuncType == CUSTOM_BLOCK_TYPE ? GetBlockComment(pBlock)
                                                                                         : nullptr;
        if (called != nullptr && *called != '\0')
            ++calls[called];
    });
    // The entries by name, as FindCustomBlockName finds them (the first of
    // the name), and the names a new entry is checked against, rather than
    // walks of the lists for every name called.
    std::unordered_map<std::string, CustomBlockName*> byName;
    CustomBlockName** tail = &pProgram->m_pCustomNames;
    for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next) {
        p->UseCount = 0;
        byName.emplace(std::string(p->Name, strnlen(p->Name, CUSTOM_NAME_SIZE)), p);
        tail = &p->Next;
    }
    ProgramNames names(pProgram);
    std::set<std::string> uncallable;
    // The own parts of the page-local names: a symbol of one is left out by
    // a read that meets the custom PowerBlock first, as a text file gives it.
    std::set<std::string> ownParts;
    bool gathered = false;
    for (const auto& call : calls) {
        const auto found = byName.find(call.first);
        CustomBlockName* p = found != byName.end() ? found->second : nullptr;
        if (p == nullptr) {
            if (!gathered) {
                std::vector<Symbol*> all;
                CollectSymbolsWithPrefix(all, "", pProgram);
                for (const Symbol* symbol : all) {
                    const char* dollar = symbol->Deleted ? nullptr : std::strchr(symbol->Name, '$');
                    if (dollar != nullptr)
                        ownParts.insert(dollar + 1);
                }
                gathered = true;
            }
            // Made for the name, at the end of the list.
            const int error = ownParts.count(call.first) != 0
                                  ? ZEL_E_NAME_IN_USE
                                  : AddCustomBlockName(&p, call.first.c_str(), pProgram, &names);
            if (error == ZEL_E_NO_MEMORY)
                return error;
            if (error != 0 || p == nullptr) {
                uncallable.insert(call.first);
                const int result = Problem(context,
                                           "Custom PowerBlock " + call.first +
                                               " can not be created; the blocks that call it are left out.\n" +
                                               LOAD_ERROR,
                                           86);
                if (result != 0)
                    return result;
                continue;
            }
            *tail = p;
            tail = &p->Next;
            names.AddCustom(p);
            byName.emplace(std::string(p->Name, strnlen(p->Name, CUSTOM_NAME_SIZE)), p);
        }
        p->UseCount = static_cast<int16_t>(std::min(call.second, 32767));
    }
    // A call of a name no custom PowerBlock may have (another symbol's, say)
    // would make its entry on the first read after that name came free.
    if (!uncallable.empty()) {
        std::set<const PowerBlockData*> gone;
        std::vector<PowerBlockData*> calling;
        ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
            PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
            const char* called = pBlock != nullptr && pBlock->FuncType == CUSTOM_BLOCK_TYPE ? GetBlockComment(pBlock)
                                                                                             : nullptr;
            if (called != nullptr && uncallable.count(called) != 0) {
                gone.insert(pBlock);
                calling.push_back(pBlock);
            }
        });
        UnlinkGotosToAny(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), gone, pProgram);
        for (PowerBlockData* pBlock : calling)
            ReleasePowerBlockFields(pBlock, GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pProgram, false);
    }
    return 0;
}
