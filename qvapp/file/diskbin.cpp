// The model part of program files written by older releases: a binary
// layout read from the byte file, never written. Every image is taken apart
// field by field into this library's own records; the pointer-sized fields
// that the writers of those releases left in them are never used.
//
// The file is outside input: every count is checked against what it may
// hold, every text must end inside its field, and whatever does not fit
// gives -158 before anything is read past a buffer.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/vertab2.h"
#include "file/disk.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/symtree.h"
#include "model/vsent.h"

namespace {

const int16_t SENTENCE_END = -555;
const int16_t AT_CONVERSION = 88;  // the report number of a refused conversion
const int16_t AT_BLOCK_PLACE = 4;  // as the text reader numbers a block out of place
const int16_t AT_ITEM_REFERENCE = 9;  // as the text reader numbers a reference it refuses

enum {
    VERSION_SIZE = 8,
    OLD_PATH_SIZE = 48,
    NAME_FIELD_SIZE = 32,
    REF_TEXT_MAX = 256,  // a counted reference text, terminator included
    COMMENT_MAX = VOICE_COMMENT_LIMIT + 1,
    PAGE_ENTRY_SIZE = 102,
    PAGE_ENTRY_LIMIT = 50,
    HEADER_IMAGE_SIZE = 134,
    MIN_BIN_TEXT_CONSTANT = 48,
    TEXT_CONSTANT_MAX = 256,
    FAX_DOCUMENT_SIZE = 532,
};

int16_t I16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t I32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The text of a fixed field when it ends inside the field.
bool TextOf(const uint8_t* field, size_t size, std::string* pText)
{
    const void* end = std::memchr(field, '\0', size);
    if (end == nullptr)
        return false;
    pText->assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(end) - field);
    return true;
}

template <typename T>
bool IsNumber(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return std::isfinite(value);
}

// The bytes a constant of the type takes; 0 for a text.
int ConstantSize(int type)
{
    switch (type) {
        case TYPE_CHARACTER:
            return 1;
        case TYPE_SMALLINTEGER:
        case TYPE_BOOLEAN:
            return 2;
        case TYPE_INTEGER:
        case TYPE_DATENUMBER:
        case TYPE_RES_PERM_LIST:
        case TYPE_SMALLNUMBER:
            return 4;
        case TYPE_NUMBER:
            return 8;
        case TYPE_DATESTRING:
            return DATE_TEXT_SIZE;
        default:
            return 0;
    }
}

// The bytes of one element of a variable of a built-in type now.
int ElementSize(const Symbol& record, TProgram* pProgram)
{
    if (record.Type == TYPE_STRING)
        return record.Size > 0 ? record.Size : 1;
    if (record.Type == TYPE_FAX_DOCUMENT)
        return static_cast<int>(sizeof(FaxDocument));
    int size = std::max(TypeByteSize(record.Type), GetDataTypeSize(record.Type, pProgram));
    if (const DataTypeSlot* pSlot = GetDataTypeSlot(record.Type))
        size = std::max<int>(size, pSlot->Size);
    return std::max(size, 0);
}

class BinaryReader {
public:
    BinaryReader(ModelFileContext& context, FILE* pFile)
        : m_context(context), m_pProgram(context.pProgram), m_pFile(pFile), m_switches(context.switches)
    {
    }

    // A damaged file: -158, with the reason kept for the report.
    int Damaged(ReadReason reason) { return m_context.Fail(reason, ZEL_E_BAD_FILE); }

    void SetSwitches(const LayoutSwitches& s) { m_switches = s; }

    // 0, or -158 when fewer than n bytes could be read.
    int ReadBytes(void* buffer, size_t n)
    {
        if (n == 0)
            return 0;
        return std::fread(buffer, 1, n, m_pFile) == n ? 0 : Damaged(ReadReason::CutShort);
    }

    int ReadShort(int16_t* pValue)
    {
        uint8_t b[2];
        const int result = ReadBytes(b, 2);
        if (result == 0)
            *pValue = I16(b);
        return result;
    }

    int ReadLong(int32_t* pValue)
    {
        uint8_t b[4];
        const int result = ReadBytes(b, 4);
        if (result == 0)
            *pValue = I32(b);
        return result;
    }

    // A fixed text field; -158 when it has no end inside the field.
    int ReadText(size_t size, std::string* pText)
    {
        std::vector<uint8_t> field(size);
        const int result = ReadBytes(field.data(), size);
        if (result != 0)
            return result;
        return TextOf(field.data(), size, pText) ? 0 : Damaged(ReadReason::TextWithoutEnd);
    }

    // A counted text: an i16 length with the terminator, at most `limit`,
    // then its bytes, which end with the terminator. 0 is no text.
    int ReadCountedText(int limit, std::string* pText)
    {
        int16_t count = 0;
        int result = ReadShort(&count);
        if (result != 0)
            return result;
        pText->clear();
        if (count == 0)
            return 0;
        if (count < 0 || count > limit)
            return Damaged(ReadReason::CountOutOfRange);
        return ReadText(static_cast<size_t>(count), pText);
    }

    int SkipBytes(int n)
    {
        uint8_t buffer[256];
        while (n > 0) {
            const int part = std::min(n, static_cast<int>(sizeof buffer));
            const int result = ReadBytes(buffer, static_cast<size_t>(part));
            if (result != 0)
                return result;
            n -= part;
        }
        return 0;
    }

    // ---- Symbols ----

    int ReadBinarySymbol(bool* pDone)
    {
        static const size_t kImageSizes[] = {64, 64, 66, 68, 70};
        const int rev = std::min(std::max(m_switches.SymbolRev, 1), 4);
        uint8_t image[70] = {};
        int result = ReadBytes(image, kImageSizes[rev]);
        if (result != 0)
            return result;
        std::string name;
        if (!TextOf(image + 10, NAME_FIELD_SIZE, &name))
            return Damaged(ReadReason::TextWithoutEnd);
        if (name.empty()) {
            *pDone = true;
            return 0;
        }
        if (HoldsControlCharacter(name.c_str()))
            return Damaged(ReadReason::ControlInName);
        const int type = I16(image + 44);
        const int scope = rev >= 2 ? I16(image + 64) : 0;
        const int arraySize = rev >= 3 ? I16(image + 66) : 1;
        const int isConst = rev >= 4 ? I16(image + 68) : 0;
        Symbol record;
        InitSymbol(&record, name.c_str(), I16(image + 42), type, I16(image + 50), I16(image + 48), scope, arraySize,
                   isConst);
        record.IsStructType = I16(image + 46);
        // A count is never below 0 in the model.
        record.RefCnt = std::max<int16_t>(I16(image + 52), 0);
        record.NotInCode = I32(image + 54);
        record.Deleted = I16(image + 58);
        for (const char* n : READ_CLEARS) {
            if (name == n)
                record.NotInCode = 0;
        }
        // As the text reader takes a symbol record: a constant is of scope
        // 3, and the fax address parameters are a structure.
        if (record.IsConst != 0)
            record.Scope = 3;
        if (type == TYPE_ADDR_FPARM)
            record.IsStructType = 1;
        if (type == TYPE_VOICE_SENTENCE)
            return ReadSentenceSymbol(record);

        // What follows is this symbol's data, read before the symbol is made.
        void* pData = nullptr;
        if (type == TYPE_FAX_DOCUMENT && record.Scope != 2) {
            pData = ModelCalloc(1, FAX_DOCUMENT_SIZE);
            if (pData == nullptr)
                return ZEL_E_NO_MEMORY;
        } else {
            result = ReadDataGroup(record, &pData);
            if (result != 0)
                return result;
        }
        if (type == TYPE_FAX_DOCUMENT && pData != nullptr)
            static_cast<FaxDocument*>(pData)->Owner = m_pProgram->GetHandle();
        record.Variable = pData;
        return CreateSymbol(record);
    }

private:
    // A symbol read whole becomes a node of its tree; the node owns the data
    // from then on. A tombstone in a file has nothing to bring back.
    int CreateSymbol(Symbol& record)
    {
        if (record.Deleted != 0) {
            DropData(record);
            return 0;
        }
        int err = 0;
        const int type = record.Type;
        // A name is one symbol, whatever its type.
        const ReadReason refusal = SymbolNameRefusal(m_context, record.Name, type);
        if (refusal == ReadReason::OutOfMemory) {
            DropData(record);
            return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
        }
        if (refusal != ReadReason::None) {
            DropData(record);
            return Damaged(refusal);
        }
        Symbol* pSymbol = nullptr;
        try {
            pSymbol = AddSymbolNode(&record, type, 0, m_pProgram, &err);
        } catch (...) {
            DropData(record);
            throw;
        }
        if (pSymbol != nullptr) {
            if (!NoteSymbolNameRead(m_context, pSymbol))
                return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
            return 0;
        }
        DropData(record);
        // A second live symbol of a name, or one of a type whose tree the
        // program does not have, is a damaged file.
        return SymbolRefused(err);
    }

    int SymbolRefused(int err)
    {
        if (err == ZEL_E_NO_MEMORY)
            return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
        return Damaged(err == ZEL_E_NAME_IN_USE ? ReadReason::DuplicateSymbol : ReadReason::UnknownType);
    }

    void DropData(Symbol& record)
    {
        if (record.Type == TYPE_PAGE || record.Type == TYPE_VERIFY_PAGE)
            FreePageRecord(&record);
        else
            std::free(record.Variable);
        record.Variable = nullptr;
    }

    // An i16 count and that many bytes; pages then have their table.
    int ReadDataGroup(Symbol& record, void** ppData)
    {
        int16_t n = 0;
        int result = ReadShort(&n);
        if (result != 0)
            return result;
        if (n < 0)
            return Damaged(ReadReason::CountOutOfRange);
        if (n == 0)
            return 0;
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        result = ReadBytes(bytes.data(), bytes.size());
        if (result != 0)
            return result;
        const int type = record.Type;
        // A block symbol's block comes with the block section; what its
        // group holds is passed over. A library or a header has no value:
        // the text layout carries none and an import makes none, so one
        // kept here would be lost at the save's next read.
        if (type == TYPE_POWERBLOCK || type == TYPE_LIBRARY || type == TYPE_HEADER)
            return 0;
        if (type == TYPE_PAGE || type == TYPE_VERIFY_PAGE)
            return ReadPageData(record, bytes, ppData);
        if (type >= TYPE_FIRST_USER_STRUCT) {
            *ppData = ModelMalloc(bytes.size());
            if (*ppData == nullptr)
                return ZEL_E_NO_MEMORY;
            std::memcpy(*ppData, bytes.data(), bytes.size());
            return 0;
        }
        const int count = record.ArraySize > 1 ? record.ArraySize : 1;
        if (type == TYPE_STRING && record.Size < 1)
            return Damaged(ReadReason::CountOutOfRange);
        const int element = ElementSize(record, m_pProgram);
        // Values of a type whose layout changed since the file's version are
        // laid out anew, element by element.
        const double version = m_pProgram->m_fFileVersion;
        const DataTypeSlot* pSlot = GetDataTypeSlot(type);
        const TypeChange* pChange = nullptr;
        if (static_cast<double>(CURRENT_FORMAT) - version >= 0.001 && pSlot != nullptr && pSlot->Changes != nullptr &&
            element > 0)
            pChange = FindTypeChangeFrom(pSlot->Changes, static_cast<float>(version));
        // The elements of an array come with their bytes, which reach into
        // the last one (elements of an older layout: all of one size): a
        // count the bytes cannot hold would become a value of zeros far
        // larger than the file.
        const size_t held = bytes.size();
        if (count > 1 && (pChange != nullptr ? held < static_cast<size_t>(count) || held % static_cast<size_t>(count) != 0
                                             : held <= static_cast<size_t>(element) * (count - 1)))
            return Damaged(ReadReason::CountOutOfRange);
        const size_t size = std::max(held, static_cast<size_t>(element) * count);
        QvCPtr<uint8_t> data(static_cast<uint8_t*>(ModelCalloc(size, 1)));
        if (data == nullptr)
            return ZEL_E_NO_MEMORY;
        std::memcpy(data.get(), bytes.data(), held);
        if (pChange != nullptr) {
            const int oldElement = static_cast<int>(held) / count;
            QvCPtr<uint8_t> fresh(static_cast<uint8_t*>(ModelCalloc(static_cast<size_t>(element) * count, 1)));
            if (fresh == nullptr)
                return ZEL_E_NO_MEMORY;
            for (int i = 0; i < count; ++i)
                ApplyTypeChange(pChange, bytes.data() + static_cast<size_t>(i) * oldElement, oldElement,
                                fresh.get() + static_cast<size_t>(i) * element, element, m_pProgram);
            data = std::move(fresh);
        }
        if (!TextsEnd(type, data.get(), element, count))
            return Damaged(ReadReason::TextWithoutEnd);
        *ppData = data.release();
        return 0;
    }

    // Every text of a string value or a fax document ends inside its field,
    // so that nothing reading the value runs past it.
    static bool TextsEnd(int type, const uint8_t* data, int element, int count)
    {
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = data + static_cast<size_t>(i) * element;
            if (type == TYPE_STRING && std::memchr(e, '\0', static_cast<size_t>(element)) == nullptr)
                return false;
            if (type == TYPE_FAX_DOCUMENT) {
                const auto* pDocument = reinterpret_cast<const FaxDocument*>(e);
                if (std::memchr(pDocument->Text1, '\0', sizeof pDocument->Text1) == nullptr ||
                    std::memchr(pDocument->Text2, '\0', sizeof pDocument->Text2) == nullptr)
                    return false;
            }
        }
        return true;
    }

    // A page's value: its table's place (a pointer then, not used) and its
    // page type; the table follows.
    int ReadPageData(Symbol& record, const std::vector<uint8_t>& bytes, void** ppData)
    {
        record.Variable = nullptr;
        const int pageType = bytes.size() >= 6 ? I16(bytes.data() + 4) : static_cast<int>(PAGE_ORDINARY);
        // The page types the text layout keeps.
        if (pageType < PAGE_ORDINARY || pageType > PAGE_IMPORTED)
            return Damaged(ReadReason::ValueOutOfRange);
        if (!CreatePageRecord(&record, pageType, m_pProgram))
            return ZEL_E_NO_MEMORY;
        int result;
        try {
            result = ReadBinaryPageTable(static_cast<PageRecord*>(record.Variable));
        } catch (...) {
            FreePageRecord(&record);
            throw;
        }
        if (result != 0) {
            FreePageRecord(&record);
            return result;
        }
        *ppData = record.Variable;
        record.Variable = nullptr;
        return 0;
    }

    int ReadBinaryPageTable(PageRecord* pRecord)
    {
        int16_t m = 0;
        int result = ReadShort(&m);
        if (result != 0)
            return result;
        pRecord->Table = 0;
        if (m < 0)
            return Damaged(ReadReason::CountOutOfRange);
        if (m == 0)
            return 0;
        std::vector<uint8_t> bytes(static_cast<size_t>(m));
        result = ReadBytes(bytes.data(), bytes.size());
        if (result != 0)
            return result;
        std::vector<VerifyField> entries;
        result = ConvertOldPageTable(bytes, &entries);
        if (result != 0)
            return result;
        QvCPtr<VerifyField> table(static_cast<VerifyField*>(ModelCalloc(entries.size() + 1, sizeof(VerifyField))));
        if (table == nullptr)
            return ZEL_E_NO_MEMORY;
        VerifyField* pTable = table.get();
        for (size_t i = 0; i < entries.size(); ++i) {
            pTable[i] = entries[i];
            // An exit's label is its own name; entry i takes slot i of a call.
            if (pTable[i].GotoStrs != nullptr)
                pTable[i].GotoStrs = pTable[i].Name;
            pTable[i].FieldOffset = static_cast<int16_t>(FIRST_LIBRARY_SLOT + FIELD_SLOT_SIZE * i);
        }
        const ZelHandleType handle = AdoptHandle(table, ZelHandleKind::Buffer, m_pProgram);
        if (handle == 0)
            return ZEL_E_NO_MEMORY;
        pRecord->Table = handle;
        return 0;
    }

    // The entries of a table in its file size, up to the one with an empty
    // name, widened to the current descriptor. Every pointer member is
    // cleared; a non-zero exit label only marks the entry as an exit.
    int ConvertOldPageTable(const std::vector<uint8_t>& bytes, std::vector<VerifyField>* pEntries)
    {
        const int rev = m_switches.PageTableRev;
        const size_t entrySize = rev <= 1 ? 94 : rev == 2 ? 98 : static_cast<size_t>(PAGE_ENTRY_SIZE);
        const size_t count = bytes.size() / entrySize;
        // More than a call's data area can take: the file cannot be right.
        if (count > PAGE_ENTRY_LIMIT)
            return Damaged(ReadReason::PageTableTooLong);
        for (size_t i = 0; i < count; ++i) {
            uint8_t e[PAGE_ENTRY_SIZE] = {};
            const uint8_t* old = bytes.data() + i * entrySize;
            if (rev >= 3) {
                std::memcpy(e, old, PAGE_ENTRY_SIZE);
            } else {
                std::memcpy(e, old, 56);
                std::memcpy(e + 60, old + 56, 38);
            }
            std::string name;
            if (!TextOf(e, NAME_FIELD_SIZE, &name))
                return Damaged(ReadReason::TextWithoutEnd);
            if (name.empty())
                return 0;
            VerifyField f{};
            std::memcpy(f.Name, name.c_str(), name.size() + 1);
            f.UIElement = e[32];
            f.FieldRepresentation = e[33];
            f.ScalarType = I16(e + 34);
            f.NumRadioInArray = static_cast<int8_t>(e[40]);
            f.RadioCheckBase = e[41];
            f.Allowed1 = static_cast<uint32_t>(I32(e + 44));
            f.Allowed2 = static_cast<uint32_t>(I32(e + 48));
            f.AddStructs = I16(e + 52);
            f.StructNum = I16(e + 54);
            f.WholeArray = I16(e + 56);
            f.MinNumber = I16(e + 58);
            f.StrSize = I16(e + 60);
            std::memcpy(&f.MinValRange, e + 62, 8);
            std::memcpy(&f.MaxValRange, e + 70, 8);
            f.NeedItBeInRange = e[78];
            f.SpecialRange = e[79];
            f.CanFieldBeBlank = e[80];
            f.CanFieldBeWrong = e[81];
            f.SkipMe = e[82];
            if (I32(e + 83) != 0)
                f.GotoStrs = f.Name;  // re-pointed at the entry's own place when stored
            f.GotoNotOnIcon = e[87];
            f.ControlIndex = I16(e + 92);
            pEntries->push_back(f);
        }
        // No end entry inside the bytes given.
        return Damaged(ReadReason::PageTableWithoutEnd);
    }

    // ---- Voice sentences ----

    // The sentence's symbol is made first and its components are read into
    // it, so that one that fails is deleted by name as the model deletes any.
    int ReadSentenceSymbol(Symbol& record)
    {
        if (record.Deleted != 0) {
            Symbol scratch = record;
            const int result = ReadBinaryVoiceSentence(&scratch);
            FreeVoiceSentenceData(&scratch, m_pProgram);
            return result;
        }
        const ReadReason refusal = SymbolNameRefusal(m_context, record.Name, TYPE_VOICE_SENTENCE);
        if (refusal == ReadReason::OutOfMemory)
            return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
        if (refusal != ReadReason::None)
            return Damaged(refusal);
        int err = 0;
        Symbol* pSentence = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 0, m_pProgram, &err);
        if (pSentence == nullptr)
            return SymbolRefused(err);
        if (!NoteSymbolNameRead(m_context, pSentence))
            return m_context.Fail(ReadReason::OutOfMemory, ZEL_E_NO_MEMORY);
        const int result = ReadBinaryVoiceSentence(pSentence);
        if (result != 0) {
            DeleteVoiceSentence(pSentence->Name, m_pProgram);
            // A sentence the model keeps (used or protected) keeps no part
            // of a read that failed either.
            if (!pSentence->Deleted) {
                FreeVoiceSentenceData(pSentence, m_pProgram);
                pSentence->Deleted = 1;
            }
        }
        return result;
    }

    int ReadBinaryVoiceSentence(Symbol* pSentence)
    {
        const int rev = m_switches.VoiceRev;
        // Each component is linked after the last one, kept in hand: a
        // sentence of many components reads in linear time.
        VoiceComponent* pLast = nullptr;
        for (;;) {
            int16_t type = 0, pathVar = 0;
            int result = ReadShort(&type);
            if (result == 0)
                result = ReadShort(&pathVar);
            if (result != 0)
                return result;
            if (type == SENTENCE_END)
                return 0;
            int16_t media = 0;
            if (rev >= 4 && (result = ReadShort(&media)) != 0)
                return result;
            VoiceComponent* c = NewVoiceComponent(type, media, m_pProgram);
            if (c == nullptr)
                return ZEL_E_NO_MEMORY;
            AppendVoiceComponent(pSentence, c, pLast);
            pLast = c;
            std::string path;
            result =
                ReadText(rev >= 3 ? static_cast<size_t>(VOICE_TEXT_SIZE) : static_cast<size_t>(OLD_PATH_SIZE), &path);
            if (result != 0)
                return result;
            BindText(&c->PathVar, &c->Path, pathVar != 0, path);
            if (rev >= 2) {
                std::string comment;
                result = ReadCountedText(COMMENT_MAX, &comment);
                if (result != 0)
                    return result;
                if (!SetVoiceComponentComment(c, comment.c_str(), m_pProgram))
                    return ZEL_E_NO_MEMORY;
            }
            result = ReadItems(c);
            if (result != 0)
                return result;
        }
    }

    // What a voice item, its offset or its length may name, as the text
    // reader takes it: what it may not is logged and taken as naming nothing.
    bool ItemMayName(const SymbolRef& ref)
    {
        if (VoiceItemMayName(ref))
            return true;
        char text[REF_TEXT_MAX + 1] = "";
        FormatSymbolRef(text, sizeof text, const_cast<SymbolRef*>(&ref), m_pProgram);
        int16_t logOnly = REPORT_GO_ON;
        ReportLoadSaveError(&logOnly, (std::string(text) + ".  A voice item can only name a variable.").c_str(),
                            AT_ITEM_REFERENCE);
        return false;
    }

    // A text, or for a variable the reference its text names; a reference
    // that names nothing becomes the text "'Bad_Symbol".
    void BindText(int16_t* pFlag, VoiceTextOrRef* pValue, bool isVariable, const std::string& text)
    {
        std::memset(pValue, 0, sizeof *pValue);
        *pFlag = 0;
        if (!isVariable) {
            lstrcpynA(pValue->Text, text.c_str(), VOICE_TEXT_SIZE);
            return;
        }
        SymbolRef ref = {};
        ParseSymbolRef(text.c_str(), &ref, AllTypesFilter(), nullptr, m_pProgram);
        if (ref.SymbolPtr == 0) {
            ReleaseSymbolRefParts(&ref);
            lstrcpynA(pValue->Text, BAD_SYMBOL, VOICE_TEXT_SIZE);
            return;
        }
        pValue->Ref = ref;
        *pFlag = 1;
    }

    int ReadItems(VoiceComponent* c)
    {
        const int rev = m_switches.VoiceRev;
        VoiceItem* pLast = nullptr;
        for (;;) {
            int16_t itemVar = 0;
            int result = ReadShort(&itemVar);
            if (result != 0)
                return result;
            if (itemVar == SENTENCE_END)
                return 0;
            VoiceItem* i = NewVoiceItem(m_pProgram);
            if (i == nullptr)
                return ZEL_E_NO_MEMORY;
            AppendVoiceItem(c, i, pLast);
            pLast = i;
            if (rev >= 3 && itemVar != 0) {
                SymbolRef ref = {};
                result = ReadBinaryFieldValue(&ref);
                if (result != 0) {
                    ReleaseSymbolRefParts(&ref);
                    return result;
                }
                if (ref.SymbolPtr != 0 && ItemMayName(ref)) {
                    i->Item.Ref = ref;
                    i->ItemVar = 1;
                } else {
                    ReleaseSymbolRefParts(&ref);
                    lstrcpynA(i->Item.Text, BAD_SYMBOL, VOICE_TEXT_SIZE);
                }
            } else {
                std::string text;
                result = ReadText(rev >= 3 ? static_cast<size_t>(VOICE_TEXT_SIZE) : static_cast<size_t>(OLD_PATH_SIZE),
                                  &text);
                if (result != 0)
                    return result;
                BindText(&i->ItemVar, &i->Item, itemVar != 0, text);
                if (i->ItemVar != 0 && !ItemMayName(i->Item.Ref)) {
                    ReleaseSymbolRefParts(&i->Item.Ref);
                    std::memset(&i->Item, 0, sizeof i->Item);
                    lstrcpynA(i->Item.Text, BAD_SYMBOL, VOICE_TEXT_SIZE);
                    i->ItemVar = 0;
                }
            }
            result = ReadNumberOrVariable(&i->OffVar, &i->Off);
            if (result == 0)
                result = ReadNumberOrVariable(&i->LenVar, &i->Len);
            if (result != 0)
                return result;
        }
    }

    // A flag, then a number or a variable's name. A name that names nothing
    // leaves the number 0.
    int ReadNumberOrVariable(int16_t* pFlag, VoiceNumberOrRef* pValue)
    {
        int16_t flag = 0;
        int result = ReadShort(&flag);
        if (result != 0)
            return result;
        std::memset(pValue, 0, sizeof *pValue);
        *pFlag = 0;
        if (flag == 0)
            return ReadLong(&pValue->Number);
        std::string name;
        result = ReadText(NAME_FIELD_SIZE, &name);
        if (result != 0)
            return result;
        SymbolRef ref = {};
        ParseSymbolRef(name.c_str(), &ref, AllTypesFilter(), nullptr, m_pProgram);
        if (ref.SymbolPtr == 0 || !ItemMayName(ref)) {
            ReleaseSymbolRefParts(&ref);
            return 0;
        }
        pValue->Ref = ref;
        *pFlag = 1;
        return 0;
    }

public:
    // ---- Field values ----

    // One slot, which owns nothing yet. A reference is bound to what it names
    // without counting it (the counts come from the symbol images).
    int ReadBinaryFieldValue(SymbolRef* pSlot)
    {
        std::memset(pSlot, 0, sizeof *pSlot);
        int16_t kind = 0;
        int result = ReadShort(&kind);
        if (result != 0)
            return result;
        uint8_t image[18] = {};
        const size_t imageSize = m_switches.ValueRev >= 3 ? 18 : 12;
        result = ReadBytes(image, imageSize);
        if (result != 0)
            return result;
        const int16_t member = I16(image + 4);
        const int16_t constType = I16(image + 10);
        if (kind == 1) {
            std::string text;
            if (m_switches.ValueRev == 1)
                result = ReadText(NAME_FIELD_SIZE, &text);
            else
                result = ReadCountedText(REF_TEXT_MAX, &text);
            if (result != 0)
                return result;
            ParseSymbolRef(text.c_str(), pSlot, AllTypesFilter(), nullptr, m_pProgram);
            if (pSlot->SymbolPtr == 0)
                ReleaseSymbolRefParts(pSlot);
            return 0;
        }
        pSlot->StructMemNum = member;
        pSlot->ConstType = constType;
        int16_t n = 0;
        result = ReadShort(&n);
        if (result != 0)
            return result;
        if (n == 0)
            return 0;
        const int size = ConstantSize(constType);
        // A number takes at most its type's bytes, a text 256 with its end.
        if (n < 0 || n > (size != 0 ? size : TEXT_CONSTANT_MAX))
            return Damaged(ReadReason::CountOutOfRange);
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        result = ReadBytes(bytes.data(), bytes.size());
        if (result != 0)
            return result;
        // A number that is none could not be written as a constant line.
        if ((constType == TYPE_SMALLNUMBER && n == 4 && !IsNumber<float>(bytes.data())) ||
            (constType == TYPE_NUMBER && n == 8 && !IsNumber<double>(bytes.data())))
            return Damaged(ReadReason::ValueOutOfRange);
        size_t room = static_cast<size_t>(n);
        if (size == 0 || constType == TYPE_DATESTRING) {
            if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr)
                return Damaged(ReadReason::TextWithoutEnd);
            if (constType == 0)
                room = std::max<size_t>(room, MIN_BIN_TEXT_CONSTANT);
        }
        room = std::max(room, static_cast<size_t>(size));
        QvCPtr<void> buffer(ModelCalloc(room, 1));
        if (buffer == nullptr)
            return ZEL_E_NO_MEMORY;
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        return SetSlotConstant(pSlot, std::move(buffer), constType, m_pProgram) ? 0 : ZEL_E_NO_MEMORY;
    }

private:
    ModelFileContext& m_context;
    TProgram* m_pProgram;
    FILE* m_pFile;
    LayoutSwitches m_switches;

    friend class BinaryBlockReader;
};

// ---- Blocks ----

// Frees a block that never became its symbol's.
void DiscardBlock(PowerBlockData* pBlock, const LayoutRun* layout, bool releaseReferences, TProgram* pProgram)
{
    if (pBlock == nullptr)
        return;
    for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind != RUN_SLOTS || !RunFits(*run))
            continue;
        for (int k = 0; k < run->Length; ++k)
            EmptySlot(SlotAt(pBlock, run->Offset + FIELD_SLOT_SIZE * k), releaseReferences, pProgram);
    }
    const VerifyField* table = pBlock->Tab;
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (IsSlotField(table[i])) {
            if (SymbolRef* pSlot = FieldSlot(pBlock, table[i]))
                EmptySlot(pSlot, releaseReferences, pProgram);
        }
    }
    FreeBlockComment(pBlock, pProgram);
    FreeOwnVerifyTable(pBlock);
    FreeBlockImage(pBlock, pProgram);
}

// The block read and not yet linked, freed on every way out.
struct HeldImage {
    PowerBlockData* block;
    const LayoutRun* layout;
    TProgram* program;
    ~HeldImage() { DiscardBlock(block, layout, false, program); }
    PowerBlockData* Take()
    {
        PowerBlockData* p = block;
        block = nullptr;
        return p;
    }
};

class BinaryBlockReader {
public:
    BinaryBlockReader(BinaryReader& reader, ModelFileContext& context)
        : m_reader(reader), m_context(context), m_pProgram(context.pProgram)
    {
    }

    int ReadBlock(bool* pDone)
    {
        const LayoutSwitches& s = m_reader.m_switches;
        uint8_t header[HEADER_IMAGE_SIZE];
        int result = m_reader.ReadBytes(header, sizeof header);
        if (result != 0)
            return result;
        std::string name;
        if (!TextOf(header, BLOCK_NAME_SIZE, &name))
            return m_reader.Damaged(ReadReason::TextWithoutEnd);
        const int type = I16(header + 32);
        std::string secondName;
        if (type == CUSTOM_BLOCK_TYPE || type == END_BLOCK_TYPE || type == SUPERBLOCK_TYPE) {
            // One byte more than the field ends every second name.
            uint8_t field[BLOCK_COMMENT_SIZE] = {};
            const size_t size = m_pProgram->m_fFileVersion >= 3.0 ? 86 : 30;
            result = m_reader.ReadBytes(field, size);
            if (result != 0)
                return result;
            TextOf(field, sizeof field, &secondName);
        }
        if (name.empty()) {
            *pDone = true;
            return 0;
        }
        if (!IsKnownType(type))
            return m_reader.Damaged(ReadReason::UnknownBlockType);

        PowerBlockData* pImage = NewBlockImage(m_pProgram);
        if (pImage == nullptr)
            return ZEL_E_NO_MEMORY;
        HeldImage held{pImage, nullptr, m_pProgram};
        std::memcpy(pImage->Name, name.c_str(), name.size() + 1);
        pImage->FuncType = static_cast<int16_t>(type);
        pImage->Page = I16(header + 34);
        pImage->X = I16(header + 36);
        pImage->Y = I16(header + 38);
        pImage->Finished = I16(header + 40);
        pImage->Selected = I16(header + 42);
        pImage->JustGotosLeft = I16(header + 44);
        pImage->Res3 = I16(header + 46);
        pImage->Next = 0;
        pImage->SelectedGoto = I16(header + 56);
        pImage->NumGotos = I16(header + 58);
        pImage->LineMask = static_cast<uint16_t>(I16(header + 60));
        if (!SetBlockComment(pImage, secondName.c_str(), BLOCK_COMMENT_SIZE, m_pProgram))
            return ZEL_E_NO_MEMORY;

        const double version = m_pProgram->m_fFileVersion;
        const BlockChange* pEntry = nullptr;
        if (static_cast<double>(CURRENT_FORMAT) - version >= 0.001 && type >= 0 &&
            BlockTypeTable[type].ChangeList != nullptr && GetTargetMode() != TARGET_MODE_OLDER)
            pEntry = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, static_cast<float>(version));
        const LayoutRun* layout = pEntry != nullptr ? pEntry->OldLayout : BlockLayout(type);
        const VerifyField* readTable = pEntry != nullptr ? pEntry->OldTable : GetTypeVerifyTable(type);
        held.layout = layout;
        // Blocks whose table is not known keep one value per slot.
        const bool generic = type >= 0 && (readTable == nullptr || readTable == UnknownOldTable);
        int genericCount = -1, genericOffset = 0;
        for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
            if (!RunFits(*run))
                continue;
            if (run->Kind == RUN_BYTES) {
                result = m_reader.ReadBytes(pImage->Data + run->Offset, static_cast<size_t>(run->Length));
                if (result != 0)
                    return result;
                continue;
            }
            if (run->Kind != RUN_SLOTS)
                continue;
            const bool fixed = s.BlockRev < 2 || type < 0 || generic;
            const int count = fixed ? run->Length : CountVerifyFields(readTable);
            for (int k = 0; k < count; ++k) {
                SymbolRef scratch = {};
                SymbolRef* pSlot = k < run->Length ? SlotAt(pImage, run->Offset + FIELD_SLOT_SIZE * k) : &scratch;
                result = m_reader.ReadBinaryFieldValue(pSlot);
                if (pSlot == &scratch)
                    EmptySlot(&scratch, false, m_pProgram);
                if (result != 0)
                    return result;
            }
            if (generic && genericCount < 0) {
                genericCount = std::min<int>(run->Length, MAX_GENERIC_FIELDS);
                genericOffset = run->Offset;
            }
        }

        ReadBlockImage read{held.Take(), pEntry, layout, generic, genericCount, genericOffset};
        Placing placing(*this);
        return PlaceReadBlock(m_context, read, placing);
    }

private:
    // What the binary reader does at the steps of placing a block: it asks
    // no questions; a block it cannot place makes the file a damaged one.
    class Placing : public BlockPlacing {
    public:
        explicit Placing(BinaryBlockReader& blocks) : m_blocks(blocks) {}
        int NoSymbol(const char*) override { return m_blocks.m_reader.Damaged(ReadReason::BlockWithoutSymbol); }
        // A refused conversion is shown as a warning and the block stays;
        // any other failure ends the read.
        int ConversionFailed(PowerBlockData* pBlock, int code) override
        {
            if (code != ZEL_E_CANNOT_CONVERT)
                return code;
            std::string text(GetModelMessage(ZEL_E_CANNOT_CONVERT));
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, pBlock->Name);
            ModelFileContext& context = m_blocks.m_context;
            if (!context.Ask((text + "\nContinue Loading?").c_str(), AT_CONVERSION))
                return context.Fail(ReadReason::Stopped, LOAD_STOPPED);
            return 0;
        }
        // The reason goes to the log with the block's name; the read's
        // failure line follows it.
        int OutOfPlace(const char* name, const std::string& problem, Symbol*) override
        {
            int16_t logOnly = REPORT_GO_ON;
            ReportLoadSaveError(&logOnly, (std::string(name) + ".  " + problem).c_str(), AT_BLOCK_PLACE);
            return m_blocks.m_reader.Damaged(ReadReason::BlockOutOfPlace);
        }
        // The bytes the releases kept after each block.
        int Placed(PowerBlockData*) override
        {
            BinaryReader& reader = m_blocks.m_reader;
            if (!reader.m_switches.SkipWord)
                return 0;
            int16_t skip = 0;
            int result = reader.ReadShort(&skip);
            if (result == 0 && skip > 0)
                result = reader.SkipBytes(skip);
            return result;
        }
        int ChangeTablesFailed(PowerBlockData*) override
        {
            return m_blocks.m_reader.Damaged(ReadReason::ChangeTablesFailed);
        }

    private:
        BinaryBlockReader& m_blocks;
    };

    BinaryReader& m_reader;
    ModelFileContext& m_context;
    TProgram* m_pProgram;
};

// After the section: calls are checked against their pages' tables, and
// block symbols whose block never came make the file a damaged one.
int FinishBlocks(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    const int added = AddEndBlockExits(context);
    if (added != 0)
        return added;
    Symbol* root = *pProgram->GetTypeRoot(TYPE_POWERBLOCK);
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr || pBlock->FuncType != SUPERBLOCK_TYPE)
            return;
        EntryControl control;
        InitEntryControl(&control, pBlock, 0, nullptr, 1, pProgram);
        if (control.table != nullptr)
            ExecuteChangeTables(&control);
        CheckBlockComplete(pBlock, pProgram);
    });
    bool dropped = false;
    ForEachSymbolNode(root, [&](Symbol* p) {
        if (!p->Deleted && p->Variable == nullptr) {
            p->Deleted = 1;
            dropped = true;
        }
    });
    if (!dropped)
        return 0;
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        const VerifyField* table =
            pBlock != nullptr ? GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram) : nullptr;
        for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
            SymbolRef* pSlot = IsSlotField(table[i]) ? FieldSlot(pBlock, table[i]) : nullptr;
            const Symbol* pTo = pSlot != nullptr ? SlotSymbol(pSlot) : nullptr;
            if (pTo != nullptr && pTo->Type == TYPE_POWERBLOCK && pTo->Deleted)
                EmptySlot(pSlot, true, pProgram);
        }
    });
    return context.Fail(ReadReason::BlocksMissing, ZEL_E_BAD_FILE);
}

// Images before 2.0 carry no scope, while a page's parameter is a variable
// of page scope: the variable each page's stored table names as a parameter
// gets it, so that a save, which keeps a page's parameters by their
// variables, keeps the table and the slots of its calls.
void GivePageParametersTheirScope(TProgram* pProgram)
{
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        ForEachSymbolNode(*pProgram->GetTypeRoot(type), [&](Symbol* pPage) {
            const VerifyField* table = pPage->Deleted ? nullptr : GetPageTable(pPage);
            for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
                if (table[i].GotoStrs != nullptr)
                    continue;
                const std::string name = std::string(pPage->Name) + "$" + table[i].Name;
                std::vector<Symbol*> locals;
                CollectSymbolsWithPrefix(locals, name.c_str(), pProgram);
                for (Symbol* p : locals) {
                    if (std::strcmp(p->Name, name.c_str()) != 0 || p->Scope != 0)
                        continue;
                    const int before = p->Scope;
                    p->Scope = 2;
                    if (!CountsAsPageParameter(p))
                        p->Scope = static_cast<int16_t>(before);
                }
            }
        });
    }
}

}  // namespace

int ReadBinaryProgramModel(ModelFileContext& context, FILE* pFile)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr || pProgram->GetStructList() == nullptr)
        return context.Fail(ReadReason::NoProgram, READ_NO_PROGRAM);
    if (pFile == nullptr)
        return context.Fail(ReadReason::NoFile, ZEL_E_BAD_FILE);
    BinaryReader reader(context, pFile);
    char tag[VERSION_SIZE + 1] = {};
    int result = reader.ReadBytes(tag, VERSION_SIZE);
    if (result != 0)
        return result;
    const double version = VersionOf(tag);
    pProgram->m_fFileVersion = version;
    SetLayoutSwitches(context, version);
    reader.SetSwitches(context.switches);
    char mine[6] = {};
    std::memcpy(mine, tag + 4, 4);
    if (std::strncmp(tag, "ZELV", 4) != 0)
        return context.Fail(ReadReason::AnotherMagic, ZEL_E_BAD_VERSION);
    if (std::atof(mine) > std::atof("8.03"))
        return context.Fail(ReadReason::NewerVersion, ZEL_E_BAD_VERSION);

    int16_t nextStruct = 0;
    result = reader.ReadShort(&nextStruct);
    if (result != 0)
        return result;
    // Numbers below the program's own range would name built-in types.
    StructList* pList = pProgram->GetStructList();
    pList->NextStructNum = std::max<int16_t>(nextStruct, TYPE_FIRST_USER_STRUCT);

    TProgram::DisableSymbolPageCheck unchecked(pProgram);
    for (bool done = false; !done;) {
        result = reader.ReadBinarySymbol(&done);
        if (result != 0)
            return result;
    }
    if (context.switches.SymbolRev < 2)
        GivePageParametersTheirScope(pProgram);
    result = ApplyExtensionsAfterSymbols(context);
    if (result != 0)
        return result;
    BinaryBlockReader blocks(reader, context);
    for (bool done = false; !done;) {
        result = blocks.ReadBlock(&done);
        if (result != 0)
            return result;
    }
    result = FinishBlocks(context);
    if (result != 0)
        return result;
    return ApplyExtensionsAfterBlocks(context);
}
