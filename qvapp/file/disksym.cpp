// The symbol section of the program file: one record line per live symbol of
// every tree, the component and item lines of voice sentences, the line of a
// restriction/permission list, and the renames that older programs' default
// variables get on the way out and in.
//
// Reading takes every count from the file: references that sentences hold
// are bound without touching a count. A damaged file never ends a read loop
// by itself: every loop stops at the end of the stream.
#include "file/disk.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/symtree.h"
#include "model/vsent.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

const char END_OF_SYMBOLS[] = "{EndofSymbols}";
const int RES_PERM_SIZE = 8;  // the list's id and its count, two int32

// Report numbers of the sites of this section (they go to the log only).
enum : int16_t {
    AT_SYMBOL_LINE = 6,
    AT_FIELD_VALUE_LINE = 7,
    AT_REFERENCE = 9,
    AT_COMPONENT_LINE = 15,
    AT_ITEM_LINE = 16,
    AT_DUPLICATE = 17,
    AT_NO_TREE = 18,
    AT_SIZE = 19,
};

// Legacy default variables whose 32 bits at NotInCode are cleared on writing
// as on reading (READ_CLEARS).
const char* const WRITE_CLEARS[] = {"DefOEntryParm", "DefKMenuParm", "DefOMenuParm", "DefAddrFParm"};

template <size_t N>
bool NameIn(const char* name, const char* const (&names)[N])
{
    // The first characters first: nearly every name read differs there, and
    // is then not compared through the run-time library.
    for (const char* n : names) {
        if (name[0] == n[0] && std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

// 1 go on, 0 stop.
std::string NotAVariable(const char* text)
{
    return std::string(text) + ".  A voice item can only name a variable.";
}

bool GoOn(ModelFileContext& context, const std::string& message, int16_t number)
{
    return context.Ask(message.c_str(), number);
}

// ---- Records ----

// The symbol record line, in the order of its fields.
void BuildSymbolRecord(AbstrRecord& r, bool withIsConst)
{
    r.AddField(std::make_unique<SHORT_Field>("Header"));
    r.AddField(std::make_unique<STRING_Field>("Name", SYMBOL_NAME_SIZE));
    r.AddField(std::make_unique<SHORT_Field>("Size"));
    r.AddField(std::make_unique<SHORT_Field>("Type"));
    r.AddField(std::make_unique<SHORT_Field>("IsStructType"));
    r.AddField(std::make_unique<SHORT_Field>("Invisible"));
    r.AddField(std::make_unique<SHORT_Field>("CanDelete"));
    r.AddField(std::make_unique<SHORT_Field>("RefCnt"));
    r.AddField(std::make_unique<LONG_Field>("NotInCode"));
    r.AddField(std::make_unique<SHORT_Field>("Deleted"));
    r.AddField(std::make_unique<SHORT_Field>("Variable"));
    r.AddField(std::make_unique<SHORT_Field>("Scope"));
    r.AddField(std::make_unique<SHORT_Field>("ArraySize"));
    if (withIsConst)
        r.AddField(std::make_unique<SHORT_Field>("IsConst"));
}

enum { S_HEADER, S_NAME, S_SIZE, S_TYPE, S_STRUCT, S_INVISIBLE, S_CANDELETE, S_REFCNT, S_NOTINCODE, S_DELETED,
       S_VARIABLE, S_SCOPE, S_ARRAY, S_ISCONST };

void BuildComponentRecord(AbstrRecord& r)
{
    r.AddField(std::make_unique<SHORT_Field>("Type"));
    r.AddField(std::make_unique<SHORT_Field>("PathVar"));
    r.AddField(std::make_unique<SHORT_Field>("Media"));
    r.AddField(std::make_unique<SHORT_Field>("Next"));
    r.AddField(std::make_unique<SHORT_Field>("ItemOffLenPtr"));
    r.AddField(std::make_unique<STRING_Field>("Path", VOICE_TEXT_SIZE));
    r.AddField(std::make_unique<STRING_Field>("Comment", 512));
}

enum { C_TYPE, C_PATHVAR, C_MEDIA, C_NEXT, C_ITEMS, C_PATH, C_COMMENT };

void BuildItemRecord(AbstrRecord& r)
{
    r.AddField(std::make_unique<SHORT_Field>("ItemVar"));
    r.AddField(std::make_unique<SHORT_Field>("LenVar"));
    r.AddField(std::make_unique<SHORT_Field>("OffVar"));
    r.AddField(std::make_unique<SHORT_Field>("Next"));
    r.AddField(std::make_unique<STRING_Field>("Item", VOICE_TEXT_SIZE));
    r.AddField(std::make_unique<LONG_Field>("Off"));
    r.AddField(std::make_unique<STRING_Field>("OffName", SYMBOL_NAME_SIZE));
    r.AddField(std::make_unique<LONG_Field>("Len"));
    r.AddField(std::make_unique<STRING_Field>("LenName", SYMBOL_NAME_SIZE));
}

enum { I_ITEMVAR, I_LENVAR, I_OFFVAR, I_NEXT, I_ITEM, I_OFF, I_OFFNAME, I_LEN, I_LENNAME };

void BuildResPermRecord(AbstrRecord& r)
{
    r.AddField(std::make_unique<LONG_Field>("ResPermID"));
    r.AddField(std::make_unique<LONG_Field>("Count"));
}

// The field-value line that follows a variable item.
enum { F_SYMBOLPTR, F_MEMBER, F_CONSTPTR, F_CONSTTYPE, F_INDEX, F_TYPE, F_VALUE };

// ---- Writing ----

class SymbolWriter {
public:
    explicit SymbolWriter(ModelFileContext& context)
        : m_context(context), m_pProgram(context.pProgram), m_line(SECTION_SYMBOLS)
    {
        BuildSymbolRecord(m_symbol, true);
        BuildComponentRecord(m_component);
        BuildItemRecord(m_item);
        BuildResPermRecord(m_resPerm);
    }

    // In the order of the names, so that a save depends only on what the
    // tree holds, not on the shape its history gave it; the first non-zero
    // result ends it.
    int WriteTree(Symbol* root)
    {
        int result = 0;
        ForEachSymbolInNameOrder(root, [&](Symbol* p) {
            if (result == 0)
                result = WriteSymbol(p);
        });
        return result;
    }

private:
    int WriteSymbol(Symbol* p)
    {
        if (p->Deleted)
            return 0;
        if (p->IsConst == 1)
            p->IsConst = 2;
        if (NameIn(p->Name, WRITE_CLEARS))
            p->NotInCode = 0;
        // The symbol record's fields, in their order, formatted straight
        // from the node.
        m_line.Start();
        m_line.Number(0);
        m_line.Text(p->Name, SYMBOL_NAME_SIZE);
        for (const int16_t value : {p->Size, p->Type, p->IsStructType, p->Invisible, p->CanDelete, p->RefCnt})
            m_line.Number(value);
        m_line.Number(p->NotInCode);
        m_line.Number(0);
        m_line.Number(p->Variable != nullptr ? 1 : 0);
        for (const int16_t value : {p->Scope, p->ArraySize, p->IsConst})
            m_line.Number(value);
        if (!m_line.Write(m_context.stream))
            return ZEL_E_WRITE_FILE;
        if (p->Variable == nullptr)
            return 0;
        if (p->Type == TYPE_VOICE_SENTENCE)
            return WriteVoiceSegments(FirstVoiceComponent(p));
        if (p->Type == TYPE_RES_PERM_LIST)
            return WriteResPerm(p->Variable);
        return 0;
    }

    int WriteVoiceSegments(VoiceComponent* c)
    {
        for (; c != nullptr; c = NextVoiceComponent(c)) {
            VoiceItem* first = FirstVoiceItem(c);
            m_component.SetShort(C_TYPE, c->Type);
            m_component.SetShort(C_PATHVAR, c->PathVar);
            m_component.SetShort(C_MEDIA, c->Media);
            m_component.SetShort(C_NEXT, NextVoiceComponent(c) != nullptr ? 1 : 0);
            m_component.SetShort(C_ITEMS, first != nullptr ? 1 : 0);
            if (c->PathVar) {
                char text[VOICE_TEXT_SIZE];
                FormatSymbolRef(text, sizeof text, &c->Path.Ref, m_pProgram);
                m_component.SetText(C_PATH, text);
            } else {
                char text[VOICE_TEXT_SIZE];
                lstrcpynA(text, c->Path.Text, sizeof text);
                m_component.SetText(C_PATH, text);
            }
            m_component.SetText(C_COMMENT, VoiceComponentComment(c));
            if (!m_component.WriteTextDelimited(m_context.stream, "(", ",", ")"))
                return ZEL_E_WRITE_FILE;
            for (VoiceItem* i = first; i != nullptr; i = NextVoiceItem(i)) {
                const int result = WriteItem(i);
                if (result != 0)
                    return result;
            }
        }
        return 0;
    }

    int WriteItem(VoiceItem* i)
    {
        // The offset's flag goes in LenVar and the length's in OffVar, as
        // every file has them.
        m_item.SetShort(I_ITEMVAR, i->ItemVar);
        m_item.SetShort(I_LENVAR, i->OffVar);
        m_item.SetShort(I_OFFVAR, i->LenVar);
        m_item.SetShort(I_NEXT, NextVoiceItem(i) != nullptr ? 1 : 0);
        if (i->ItemVar) {
            m_item.SetText(I_ITEM, "");
        } else {
            char text[VOICE_TEXT_SIZE];
            lstrcpynA(text, i->Item.Text, sizeof text);
            m_item.SetText(I_ITEM, text);
        }
        char name[REF_TEXT_LIMIT + 1];
        if (i->OffVar) {
            FormatSymbolRef(name, sizeof name, &i->Off.Ref, m_pProgram);
            m_item.SetLong(I_OFF, 0);
            m_item.SetText(I_OFFNAME, name);
        } else {
            m_item.SetLong(I_OFF, i->Off.Number);
            m_item.SetText(I_OFFNAME, "");
        }
        if (i->LenVar) {
            FormatSymbolRef(name, sizeof name, &i->Len.Ref, m_pProgram);
            m_item.SetLong(I_LEN, 0);
            m_item.SetText(I_LENNAME, name);
        } else {
            m_item.SetLong(I_LEN, i->Len.Number);
            m_item.SetText(I_LENNAME, "");
        }
        if (!m_item.WriteTextDelimited(m_context.stream, "<", ",", ">"))
            return ZEL_E_WRITE_FILE;
        // A variable item is followed by its reference, as a block slot is.
        return i->ItemVar ? WriteFieldValueRecord(m_context, &i->Item.Ref) : 0;
    }

    int WriteResPerm(const void* data)
    {
        int32_t values[2];
        std::memcpy(values, data, sizeof values);
        m_resPerm.SetLong(0, values[0]);
        m_resPerm.SetLong(1, values[1]);
        return m_resPerm.WriteTextDelimited(m_context.stream, "(", ",", ")") ? 0 : ZEL_E_WRITE_FILE;
    }

    ModelFileContext& m_context;
    TProgram* m_pProgram;
    RecordLine m_line;
    AbstrRecord m_symbol, m_component, m_item, m_resPerm;
};

// An older program's "DefAddrParm" is saved as the deletable, unreferenced
// "NewAddress". The rename is made before the trees are walked, since it
// moves the node within its tree; a program that already has a live
// "NewAddress" keeps its old name, so that the file never holds the name twice.
void ConvertLegacyAddress(TProgram* pProgram)
{
    // Looked up in each tree, which holds a name at most once, rather than
    // found by walking every symbol on every save.
    std::vector<Symbol*> found;
    auto take = [&](Symbol* root) {
        if (Symbol* p = FindSymbolNode(root, "DefAddrParm", lstrcmpA))
            found.push_back(p);
    };
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        take(*pProgram->GetTypeRoot(t));
    for (StructType* s = pProgram->GetStructList()->First; s != nullptr; s = s->NextDef)
        take(s->root);
    for (Symbol* p : found) {
        if (p->Deleted || std::strcmp(p->Name, "DefAddrParm") != 0)
            continue;
        if (RenameSymbol(p, "NewAddress", pProgram) != 0)
            continue;
        p->CanDelete = 1;
        p->RefCnt = 0;
        p->NotInCode = 0;
    }
}

// ---- Reading ----

// The sentence or list being read, owned here until its symbol is created.
struct PendingData {
    Symbol* pRecord = nullptr;
    TProgram* pProgram = nullptr;
    bool settled = false;  // dropped, or kept by the symbol made from the record

    // A read that unwinds takes the data read so far with it.
    ~PendingData() { Drop(); }
    void Keep() { settled = true; }
    void Drop()
    {
        if (settled)
            return;
        settled = true;
        if (pRecord->Type == TYPE_VOICE_SENTENCE) {
            FreeVoiceComponents(FirstVoiceComponent(pRecord), pProgram);
        } else {
            std::free(pRecord->Variable);
        }
        pRecord->Variable = nullptr;
    }
};

// What a data reader met besides its lines.
enum DataResult {
    DATA_READ = 0,
    DATA_DROPPED = 1,       // reported and answered "continue": the symbol has no data
    DATA_SECTION_END = 2,   // the section's end line came too early: reported, continue
};

class SymbolReader {
public:
    explicit SymbolReader(ModelFileContext& context) : m_context(context), m_pProgram(context.pProgram)
    {
        const LayoutSwitches& s = context.switches;
        BuildSymbolRecord(m_symbol, s.SymbolRev == 4);
        BuildComponentRecord(m_component);
        BuildItemRecord(m_item);
        BuildResPermRecord(m_resPerm);
        BuildFieldValueRecord(m_fieldValue);
        m_nBlockRev = s.BlockRev;
        m_fVersion = m_pProgram->m_fFileVersion;
    }

    // 0, 9754, -158 at the end of the stream, or -102; done once the end
    // line was read.
    int ReadSymbol(bool* pDone)
    {
        std::string heldNul;
        const int read = ReadSymbolLine(&heldNul);
        if (read == RECORD_END_OF_STREAM)
            return m_context.Fail(ReadReason::EndOfStream, ZEL_E_BAD_FILE);
        if (read == RECORD_END_LINE) {
            *pDone = true;
            return 0;
        }
        // A line without a name cannot become a symbol either.
        if (read == RECORD_MALFORMED || m_symbol.Text(S_NAME)[0] == '\0')
            return GoOn(m_context, "Error reading block field.\nContinue Loading?", AT_SYMBOL_LINE) ? 0 : LOAD_STOPPED;

        Symbol record;
        int type = m_symbol.Short(S_TYPE);
        const char* name = m_symbol.Text(S_NAME);
        if (m_fVersion < 4.08 && std::strcmp(name, "CallState") == 0)
            type = TYPE_INTEGER;
        const int isConst = m_symbol.GetFieldCount() > S_ISCONST ? m_symbol.Short(S_ISCONST) : 0;
        InitSymbol(&record, name, m_symbol.Short(S_SIZE), type, m_symbol.Short(S_CANDELETE),
                   m_symbol.Short(S_INVISIBLE), m_symbol.Short(S_SCOPE), m_symbol.Short(S_ARRAY), isConst);
        record.IsStructType = m_symbol.Short(S_STRUCT);
        record.RefCnt = m_symbol.Short(S_REFCNT);
        record.NotInCode = m_symbol.Long(S_NOTINCODE);
        record.Deleted = m_symbol.Short(S_DELETED);
        if (record.IsConst != 0)
            record.Scope = 3;

        PendingData pending{&record, m_pProgram};
        int dataResult = DATA_READ;
        if (m_symbol.Short(S_VARIABLE) == 1) {
            int result = 0;
            if (type == TYPE_VOICE_SENTENCE)
                result = ReadVoiceSegments(&record, &dataResult);
            else if (type == TYPE_RES_PERM_LIST)
                result = ReadResPerm(&record, &dataResult);
            if (result != 0) {
                pending.Drop();
                return result;
            }
        }
        if (dataResult == DATA_SECTION_END)
            *pDone = true;

        if (NameIn(record.Name, READ_CLEARS))
            record.NotInCode = 0;
        if (type == TYPE_ADDR_FPARM)
            record.IsStructType = 1;

        // Only the writer's own records carry Deleted 0; a tombstone in a
        // file has nothing to bring back.
        if (record.Deleted != 0) {
            pending.Drop();
            return 0;
        }
        if (!heldNul.empty() || HoldsControlCharacter(record.Name)) {
            pending.Drop();
            // The question says what going on does; a stop's line, which
            // leaves the question out, says only why.
            const std::string message = "A name holds a control character: " +
                                        ShownName(heldNul.empty() ? std::string(record.Name) : heldNul) +
                                        ".\nContinue Loading without its symbol?";
            return GoOn(m_context, message, AT_SYMBOL_LINE) ? 0 : LOAD_STOPPED;
        }
        // A string holds at least its end: a size below that leaves a value
        // that cannot be saved again.
        if (type == TYPE_STRING && record.Size < 1) {
            pending.Drop();
            const std::string message =
                std::string(record.Name) + ".  The size of this string is out of range.\nContinue Loading?";
            return GoOn(m_context, message, AT_SIZE) ? 0 : LOAD_STOPPED;
        }
        // A second symbol of a name, of whatever type, is left out: kept,
        // it would be lost or take the other's place after the next edit.
        const ReadReason refusal = SymbolNameRefusal(m_context, record.Name, type);
        if (refusal == ReadReason::OutOfMemory) {
            pending.Drop();
            return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
        }
        if (refusal != ReadReason::None) {
            pending.Drop();
            const std::string message =
                std::string(record.Name) + ".  " + ReadReasonText(refusal) + "\nContinue Loading?";
            return GoOn(m_context, message, AT_DUPLICATE) ? 0 : LOAD_STOPPED;
        }
        int err = 0;
        if (const Symbol* pSymbol = AddSymbolNode(&record, type, 0, m_pProgram, &err)) {
            pending.Keep();
            if (!NoteSymbolNameRead(m_context, pSymbol))
                return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
            return 0;
        }
        pending.Drop();
        if (err == ZEL_E_NO_MEMORY)
            return ZEL_E_NO_MEMORY;
        // A second live symbol of a name, or one whose tree the program lacks
        // (a structure type that was not carried over), is refused: the one
        // already read keeps its value and references.
        const std::string message =
            std::string(record.Name) + ".  This symbol has encountered an error.\nContinue Loading?";
        return GoOn(m_context, message, err == ZEL_E_NAME_IN_USE ? AT_DUPLICATE : AT_NO_TREE) ? 0 : LOAD_STOPPED;
    }

private:
    // The symbol's line, parsed where the stream holds it. A NUL in the name
    // would end the name there as C text reads it, and the symbol would be
    // read under another name than the file's: the whole name is given back
    // then (otherwise empty), so that it is refused as the file holds it.
    int ReadSymbolLine(std::string* pNameWithNul)
    {
        pNameWithNul->clear();
        char* line = nullptr;
        size_t size = 0;
        if (!m_context.stream.ReadLineInPlace(line, size))
            return RECORD_END_OF_STREAM;
        if (HoldsNul(line, size)) {
            // The name is the second field, between the first two separators.
            const char* end = line + size;
            const char* first = static_cast<const char*>(std::memchr(line, ',', size));
            const char* second =
                first != nullptr ? static_cast<const char*>(std::memchr(first + 1, ',', end - first - 1)) : nullptr;
            if (second != nullptr && std::memchr(first + 1, '\0', second - first - 1) != nullptr)
                pNameWithNul->assign(first + 1, second);
        }
        return m_symbol.ParseTextDelimited(line, size, m_delimiter.prefix, m_delimiter.separator, m_delimiter.suffix,
                                           m_endTag);
    }

    // Whether the bytes hold a NUL, eight at a time: every symbol's line
    // is looked at.
    static bool HoldsNul(const char* p, size_t n)
    {
        const uint64_t ones = 0x0101010101010101ull;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (((w - ones) & ~w & (ones << 7)) != 0)
                return true;
        }
        for (; i < n; ++i)
            if (p[i] == '\0')
                return true;
        return false;
    }

    // A name as the log can show it: a control character as \xNN, in quotes.
    static std::string ShownName(const std::string& name)
    {
        std::string shown = "\"";
        for (const char c : name) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
                shown += escaped;
            } else {
                shown += c;
            }
        }
        return shown + "\"";
    }

    // A data line: the read's RECORD_* result, with the section's own end
    // line taken as the end, so that a sentence cut short does not swallow
    // the lines after the section.
    int ReadDataLine(AbstrRecord& r, const char* prefix, const char* suffix)
    {
        return r.ReadTextDelimited(m_context.stream, prefix, ",", suffix, END_OF_SYMBOLS);
    }

    // The data's reading failed at a line: reported; continue drops the
    // data, stop gives 9754, the end of the stream -158.
    int DataLineFailed(int read, int16_t number, int* pDataResult)
    {
        if (read == RECORD_END_OF_STREAM)
            return m_context.Fail(ReadReason::EndOfStream, ZEL_E_BAD_FILE);
        if (!GoOn(m_context, "Load Error.\nContinue?", number))
            return LOAD_STOPPED;
        *pDataResult = read == RECORD_END_LINE ? DATA_SECTION_END : DATA_DROPPED;
        return 0;
    }

    int ReadVoiceSegments(Symbol* pSentence, int* pDataResult)
    {
        VoiceComponent* pLast = nullptr;
        for (;;) {
            const int read = ReadDataLine(m_component, "(", ")");
            if (read != RECORD_READ) {
                const int result = DataLineFailed(read, AT_COMPONENT_LINE, pDataResult);
                if (result == 0)
                    PendingData{pSentence, m_pProgram}.Drop();
                return result;
            }
            VoiceComponent* c = NewVoiceComponent(m_component.Short(C_TYPE), m_component.Short(C_MEDIA),
                                                  m_pProgram);
            if (c == nullptr)
                return ZEL_E_NO_MEMORY;
            AppendVoiceComponent(pSentence, c, pLast);
            pLast = c;
            BindPath(c, m_component.Short(C_PATHVAR) != 0, m_component.Text(C_PATH));
            if (!SetVoiceComponentComment(c, m_component.Text(C_COMMENT), m_pProgram))
                return ZEL_E_NO_MEMORY;
            const bool moreComponents = m_component.Short(C_NEXT) == 1;
            if (m_component.Short(C_ITEMS) == 1) {
                const int result = ReadItems(c, pDataResult);
                if (result != 0 || *pDataResult != DATA_READ) {
                    if (result == 0)
                        PendingData{pSentence, m_pProgram}.Drop();
                    return result;
                }
            }
            if (!moreComponents)
                return 0;
        }
    }

    // A variable path is the name of a string variable or, failing that, any
    // reference; a path that names nothing becomes the text "'Bad_Symbol".
    void BindPath(VoiceComponent* c, bool isVariable, const char* text)
    {
        std::memset(&c->Path, 0, sizeof c->Path);
        c->PathVar = 0;
        if (!isVariable) {
            lstrcpynA(c->Path.Text, text, VOICE_TEXT_SIZE);
            return;
        }
        Symbol* s = FindTreeNode(m_pProgram->GetTypeRoot(TYPE_STRING), text, m_pProgram);
        SymbolRef ref = {};
        if (s != nullptr && !s->Deleted)
            ref.SymbolPtr = HandleOfSymbol(s, m_pProgram);
        else
            ParseSymbolRef(text, &ref, AllTypesFilter(), nullptr, m_pProgram);
        if (ref.SymbolPtr == 0) {
            ReleaseSymbolRefParts(&ref);
            lstrcpynA(c->Path.Text, BAD_SYMBOL, VOICE_TEXT_SIZE);
            return;
        }
        c->Path.Ref = ref;
        c->PathVar = 1;
    }

    int ReadItems(VoiceComponent* c, int* pDataResult)
    {
        VoiceItem* pLast = nullptr;
        for (;;) {
            const int read = ReadDataLine(m_item, "<", ">");
            if (read != RECORD_READ)
                return DataLineFailed(read, AT_ITEM_LINE, pDataResult);
            VoiceItem* i = NewVoiceItem(m_pProgram);
            if (i == nullptr)
                return ZEL_E_NO_MEMORY;
            AppendVoiceItem(c, i, pLast);
            pLast = i;
            const bool more = m_item.Short(I_NEXT) == 1;
            int result = BindNumberOrVariable(&i->OffVar, &i->Off, m_item.Short(I_LENVAR) != 0,
                                              m_item.Long(I_OFF), m_item.Text(I_OFFNAME));
            if (result == 0)
                result = BindNumberOrVariable(&i->LenVar, &i->Len, m_item.Short(I_OFFVAR) != 0,
                                              m_item.Long(I_LEN), m_item.Text(I_LENNAME));
            if (result != 0)
                return result;
            if (m_item.Short(I_ITEMVAR) != 0) {
                i->ItemVar = 1;
                result = ReadReference(&i->Item.Ref, pDataResult);
                if (result != 0 || *pDataResult != DATA_READ)
                    return result;
                if (i->Item.Ref.SymbolPtr != 0 && !VoiceItemMayName(i->Item.Ref)) {
                    ReleaseSymbolRefParts(&i->Item.Ref);
                    std::memset(&i->Item.Ref, 0, sizeof i->Item.Ref);
                    if (!GoOn(m_context, NotAVariable(m_fieldValue.Text(F_VALUE)) + "\nContinue Loading?", AT_REFERENCE))
                        return LOAD_STOPPED;
                }
                // A reference that names nothing is kept as a text that says so.
                if (i->Item.Ref.SymbolPtr == 0) {
                    ReleaseSymbolRefParts(&i->Item.Ref);
                    std::memset(&i->Item, 0, sizeof i->Item);
                    lstrcpynA(i->Item.Text, BAD_SYMBOL, VOICE_TEXT_SIZE);
                    i->ItemVar = 0;
                }
            } else {
                lstrcpynA(i->Item.Text, m_item.Text(I_ITEM), VOICE_TEXT_SIZE);
            }
            if (!more)
                return 0;
        }
    }

    // An item's offset or length: a number, or the variable the file names.
    // A name that names nothing is reported; continue makes it the number 0.
    int BindNumberOrVariable(int16_t* pFlag, VoiceNumberOrRef* pValue, bool isVariable, int32_t number,
                             const char* name)
    {
        std::memset(pValue, 0, sizeof *pValue);
        *pFlag = 0;
        if (!isVariable) {
            pValue->Number = number;
            return 0;
        }
        SymbolRef ref = {};
        ParseSymbolRef(name, &ref, AllTypesFilter(), nullptr, m_pProgram);
        if (ref.SymbolPtr != 0 && VoiceItemMayName(ref)) {
            pValue->Ref = ref;
            *pFlag = 1;
            return 0;
        }
        const bool found = ref.SymbolPtr != 0;
        ReleaseSymbolRefParts(&ref);
        const std::string message =
            found ? NotAVariable(name) + "\nContinue Loading?" : std::string(name) + "Error reading block field..\nContinue Loading?";
        if (!GoOn(m_context, message, AT_REFERENCE))
            return LOAD_STOPPED;
        return 0;
    }

    // The field-value line of a variable item: the reference is bound to
    // what it names without counting it (the counts come from the records).
    int ReadReference(SymbolRef* pRef, int* pDataResult)
    {
        const int read = ReadDataLine(m_fieldValue, "<", ">");
        if (read != RECORD_READ) {
            if (read == RECORD_MALFORMED)
                return GoOn(m_context, "Error reading block field.\nContinue Loading?", AT_FIELD_VALUE_LINE)
                           ? 0
                           : LOAD_STOPPED;
            return DataLineFailed(read, AT_ITEM_LINE, pDataResult);
        }
        std::memset(pRef, 0, sizeof *pRef);
        pRef->StructMemNum = m_fieldValue.Short(F_MEMBER);
        pRef->ConstType = m_fieldValue.Short(F_CONSTTYPE);
        if (m_fieldValue.Short(F_SYMBOLPTR) != 1)
            return 0;
        const char* text = m_fieldValue.Text(F_VALUE);
        if (!BindByName(pRef, text, m_fieldValue.Short(F_TYPE))) {
            const int16_t member = pRef->StructMemNum;
            ParseSymbolRef(text, pRef, AllTypesFilter(), nullptr, m_pProgram);
            if (pRef->SymbolPtr == 0) {
                ReleaseSymbolRefParts(pRef);
                pRef->StructMemNum = member;
                if (!GoOn(m_context, std::string(text) + "Error reading block field..\nContinue Loading?",
                          AT_REFERENCE))
                    return LOAD_STOPPED;
            }
        }
        return 0;
    }

    // "name" or "name.member" found in the tree of the type the line gives;
    // false sends the text to the full parse.
    bool BindByName(SymbolRef* pRef, const char* text, int typeCode)
    {
        if (m_nBlockRev == 1 || std::strchr(text, '[') != nullptr)
            return false;
        const char* dot = std::strchr(text, '.');
        if (dot != nullptr && std::strchr(dot + 1, '.') != nullptr)
            return false;
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - text) : std::strlen(text);
        if (length >= SYMBOL_NAME_SIZE)
            return false;
        char name[SYMBOL_NAME_SIZE];
        std::memcpy(name, text, length);
        name[length] = '\0';
        Symbol** ppRoot = nullptr;
        if (typeCode >= TYPE_FIRST_USER_STRUCT || (typeCode >= 0 && typeCode < SYMBOL_TREE_COUNT) ||
            typeCode == TYPE_LIBRARY || typeCode == TYPE_HEADER)
            ppRoot = LocateSymbolTree(typeCode, m_pProgram);
        if (ppRoot == nullptr)
            return false;
        Symbol* s = FindTreeNode(ppRoot, name, m_pProgram);
        if (s == nullptr || s->Deleted)
            return false;
        if (dot != nullptr && typeCode >= TYPE_FIRST_USER_STRUCT) {
            const int member = FindMemberNumber(typeCode, dot + 1, m_pProgram);
            if (member <= 0)
                return false;
            pRef->StructMemNum = static_cast<int16_t>(member);
        }
        pRef->SymbolPtr = HandleOfSymbol(s, m_pProgram);
        return pRef->SymbolPtr != 0;
    }

    int ReadResPerm(Symbol* pList, int* pDataResult)
    {
        const int read = ReadDataLine(m_resPerm, "(", ")");
        if (read != RECORD_READ)
            return DataLineFailed(read, AT_COMPONENT_LINE, pDataResult);
        auto* values = static_cast<int32_t*>(ModelMalloc(RES_PERM_SIZE));
        if (values == nullptr)
            return ZEL_E_NO_MEMORY;
        values[0] = m_resPerm.Long(0);
        values[1] = m_resPerm.Long(1);
        pList->Variable = values;
        return 0;
    }

    ModelFileContext& m_context;
    TProgram* m_pProgram;
    AbstrRecord m_symbol, m_component, m_item, m_resPerm, m_fieldValue;
    int m_nBlockRev;
    double m_fVersion;
    // Of the symbol lines, looked up once.
    const delimiter m_delimiter = GetDelimiter(SECTION_SYMBOLS);
    const char* const m_endTag = SectionTag(SECTION_SYMBOLS, 1);
};

}  // namespace

int WriteSymbolsSection(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr || pProgram->GetStructList() == nullptr)
        return ZEL_E_WRITE_FILE;
    ConvertLegacyAddress(pProgram);
    SymbolWriter writer(context);
    if (!WriteSectionTag(context.stream, SECTION_SYMBOLS, 0))
        return ZEL_E_WRITE_FILE;
    int result = 0;
    for (int t = 0; t < SYMBOL_TREE_COUNT && result == 0; ++t) {
        if (t != TYPE_VOICE_SENTENCE && t != TYPE_RES_PERM_LIST)
            result = writer.WriteTree(*pProgram->GetTypeRoot(t));
    }
    for (StructType* s = pProgram->GetStructList()->First; s != nullptr && result == 0; s = s->NextDef) {
        if (s->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        if (std::strcmp(s->Name, "DefAddrParm") == 0)
            lstrcpynA(s->Name, "CurAddress", STRUCT_NAME_SIZE);
        result = writer.WriteTree(s->root);
    }
    if (result == 0)
        result = writer.WriteTree(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE));
    if (result == 0)
        result = writer.WriteTree(*pProgram->GetTypeRoot(TYPE_RES_PERM_LIST));
    if (result == 0)
        result = writer.WriteTree(pProgram->m_pLibraryRoot);
    if (result == 0)
        result = writer.WriteTree(pProgram->m_pHeaderRoot);
    if (result != 0)
        return result;
    return WriteSectionTag(context.stream, SECTION_SYMBOLS, 1) ? 0 : ZEL_E_WRITE_FILE;
}

int ReadSymbolsSection(ModelFileContext& context)
{
    if (context.pProgram == nullptr)
        return context.Fail(ReadReason::NoProgram, READ_NO_PROGRAM);
    CString line;
    if (!ReadRecordLine(context.stream, line))  // "{Symbols}", not looked at
        return context.Fail(ReadReason::EndOfStream, ZEL_E_BAD_FILE);
    SymbolReader reader(context);
    bool done = false;
    while (!done) {
        const int result = reader.ReadSymbol(&done);
        if (result != 0)
            return result;
    }
    return 0;
}

bool VoiceItemMayName(const SymbolRef& ref)
{
    const Symbol* p = SlotSymbol(&ref);
    if (p == nullptr || p->Deleted)
        return false;
    switch (p->Type) {
    case TYPE_POWERBLOCK:
    case TYPE_VOICE_SENTENCE:
    case TYPE_PAGE:
    case TYPE_VERIFY_PAGE:
    case TYPE_RES_PERM_LIST:
    case TYPE_LIBRARY:
    case TYPE_HEADER:
        return false;
    default:
        return true;
    }
}

bool HoldsControlCharacter(const char* name)
{
    for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}
