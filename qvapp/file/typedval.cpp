// Typed values through the structure-type catalogue: the writer always uses a
// type's newest layout; the reader takes the layout of the file's revision and
// carries an older one over into the newest by field name.
#include "file/typedval.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/qvvlsvar.h"
#include "file/disk.h"
#include "model/page.h"

namespace {

bool Refused(int type, bool writing)
{
    return type == TYPE_DB_INFO || type == TYPE_FAX_REQUEST || (writing && type == TYPE_NAME_BUFF);
}

bool IsPage(int type)
{
    return type == TYPE_PAGE || type == TYPE_VERIFY_PAGE;
}

// Reports through the load and save channel; 0 go on, 9754 stop.
int Prompt(ModelFileContext& context, const char* message, const char* tail, int16_t number)
{
    CString text;
    if (message != nullptr && *message != '\0') {
        text = message;
        text += "\n";
    }
    text += tail;
    return context.Ask(text, number) ? 0 : LOAD_STOPPED;
}

int Fail(ModelFileContext& context, bool* pFailed, const char* message, const char* tail, int16_t number)
{
    if (pFailed != nullptr)
        *pFailed = true;
    return Prompt(context, message, tail, number);
}

size_t BoundedLength(const char* text, size_t limit)
{
    const void* end = std::memchr(text, '\0', limit);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

// An older layout's fields moved into the newest layout by name; the fields
// that only the newest layout has stay zero.
void CarryOver(const Qvvls_Variable& older, Qvvls_Variable& newest)
{
    for (int i = 0; i < newest.GetFieldCount(); ++i) {
        AbstrField* pTo = newest.GetField(i);
        const AbstrField* pFrom = older.FindField(pTo->Name());
        if (pFrom == nullptr)
            continue;
        if (pFrom->ElementDescr.dwType == pTo->ElementDescr.dwType && pFrom->Length() == pTo->Length()) {
            pTo->CopyFrom(pFrom->Value());
        } else if (pFrom->ElementDescr.dwType == FIELD_STRING && pTo->ElementDescr.dwType == FIELD_STRING) {
            // SetValue keeps the text within the newer length.
            const STRING_Field* pText = static_cast<const STRING_Field*>(pFrom);
            std::string text(pText->Text(), BoundedLength(pText->Text(), pFrom->Length()));
            pTo->SetValue(text.c_str());
        } else if (pFrom->ElementDescr.dwType != FIELD_STRING && pTo->ElementDescr.dwType != FIELD_STRING) {
            // Another width or number class: through the number's text.
            pTo->FromString(const_cast<AbstrField*>(pFrom)->ToString());
        }
    }
}

// The line of a layout of whole numbers of one, two and four bytes, begun
// in the line from the value's bytes; false, with nothing begun, for any
// other layout.
bool WholeNumbersLine(const CatalogueLayout& layout, const void* value, RecordLine& line)
{
    int total = 0;
    for (int i = 0; i < layout.count; ++i) {
        const CatalogueField& f = layout.fields[i];
        if (!((f.cls == F_UCHAR && f.length == 1) || (f.cls == F_SHORT && f.length == 2) ||
              (f.cls == F_LONG && f.length == 4)))
            return false;
        total += f.length;
    }
    if (total != layout.size)
        return false;
    line.Start();
    const uint8_t* p = static_cast<const uint8_t*>(value);
    for (int i = 0; i < layout.count; ++i) {
        const CatalogueField& f = layout.fields[i];
        if (f.cls == F_UCHAR) {
            line.Number(p[0]);
        } else if (f.cls == F_SHORT) {
            int16_t word;
            std::memcpy(&word, p, 2);
            line.Number(word);
        } else {
            int32_t number;
            std::memcpy(&number, p, 4);
            line.Number(number);
        }
        p += f.length;
    }
    return true;
}

// A revision out of range reads as the newest.
int RevisionOf(const ModelFileContext& context)
{
    const int revision = context.structLayoutRevision;
    return revision >= 1 && revision <= NEWEST_LAYOUT_REVISION ? revision : NEWEST_LAYOUT_REVISION;
}

}  // namespace

int WriteTypedValue(ModelFileContext& context, int type, const void* value, int expectedSize, const char* message,
                    bool* pFailed)
{
    if (pFailed != nullptr)
        *pFailed = false;
    if (Refused(type, true))
        return Fail(context, pFailed, nullptr, "Save Error.\nContinue?", 60);
    const CatalogueLayout* pLayout = FindCatalogueLayout(type);
    if (pLayout == nullptr || value == nullptr || expectedSize <= 0)
        return Fail(context, pFailed, message, "Save Error.\nContinue?", 61);
    // The commonest values, a text or whole numbers, are formatted straight
    // from their bytes, as their record writes them.
    RecordLine& line = context.valueLine;
    if (type == TYPE_STRING) {
        const char* text = static_cast<const char*>(value);
        // The line takes the text up to its end or the value's size, so it
        // is not copied first.
        const size_t length = BoundedLength(text, static_cast<size_t>(expectedSize));
        if (length > 65534)
            return Fail(context, pFailed, message, "Save Error.\nContinue?", 62);
        line.Start();
        line.Text(text, static_cast<int>(length) + 1);
        return line.Write(context.stream) ? 0 : Fail(context, pFailed, message, "Save Error.\nContinue?", 64);
    }
    if (!IsPage(type) && pLayout->size == expectedSize && WholeNumbersLine(*pLayout, value, line))
        return line.Write(context.stream) ? 0 : Fail(context, pFailed, message, "Save Error.\nContinue?", 64);
    std::unique_ptr<AbstrRecord> record;
    if (IsPage(type)) {
        if (expectedSize < static_cast<int>(sizeof(PageRecord)))
            return Fail(context, pFailed, message, "Save Error.\nContinue?", 61);
        PageRecord page;
        std::memcpy(&page, value, sizeof page);
        const int16_t flat[2] = {static_cast<int16_t>(page.Table != 0 ? 1 : 0), page.PageType};
        record.reset(new Qvvls_Variable(*pLayout, flat));
    } else {
        if (pLayout->size != expectedSize)
            return Fail(context, pFailed, message, "Save Error.\nContinue?", 63);
        record.reset(new Qvvls_Variable(*pLayout, value));
    }
    if (!WriteStructValueLine(context.stream, record.get()))
        return Fail(context, pFailed, message, "Save Error.\nContinue?", 64);
    return 0;
}

namespace {

// The value from the given line (without its line end), or with none from
// the next line of the context's stream.
int TypedValueFrom(ModelFileContext& context, const std::string* pLine, int type, void* buffer, int expectedSize,
                   const char* message, bool* pFailed)
{
    if (pFailed != nullptr)
        *pFailed = false;
    if (Refused(type, false))
        return Fail(context, pFailed, nullptr, "Load Error.\nContinue?", 65);
    const CatalogueLayout* pNewest = FindCatalogueLayout(type);
    const CatalogueLayout* pLayout = FindCatalogueLayout(type, RevisionOf(context));
    if (pNewest == nullptr || pLayout == nullptr || buffer == nullptr || expectedSize <= 0)
        return Fail(context, pFailed, message, "Load Error.\nContinue?", 66);
    const bool special = type == TYPE_STRING || IsPage(type);
    if (!special && pNewest->size != expectedSize)
        return Fail(context, pFailed, message, "Load Error.\nContinue?", 67);
    if (IsPage(type) && expectedSize < static_cast<int>(sizeof(PageRecord)))
        return Fail(context, pFailed, message, "Load Error.\nContinue?", 67);

    Qvvls_Variable record(*pLayout);
    int read;
    if (pLine != nullptr) {
        // As the stream would give the line: without a CR at its end.
        std::string& line = context.line;
        line = *pLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        read = ParseStructValueLine(&record, line);
    } else {
        read = ReadStructValueLine(context.stream, &record);
    }
    if (pLayout != pNewest) {
        if (read != RECORD_READ)
            return read == RECORD_END_LINE ? 0 : Fail(context, pFailed, message, "Load Error.\nContinue?", 68);
        Qvvls_Variable newest(*pNewest);
        CarryOver(record, newest);
        std::memset(buffer, 0, static_cast<size_t>(expectedSize));
        newest.ToBuffer(buffer);
        return 0;
    }
    // The newest layout: the record goes to the buffer whatever the line gave.
    if (type == TYPE_STRING) {
        const STRING_Field* pText = static_cast<const STRING_Field*>(record.GetField(0));
        const size_t n = BoundedLength(pText->Text(), static_cast<size_t>(expectedSize) - 1);
        std::memset(buffer, 0, static_cast<size_t>(expectedSize));
        std::memcpy(buffer, pText->Text(), n);
    } else if (IsPage(type)) {
        int16_t flat[2] = {};
        record.ToBuffer(flat);
        PageRecord page = {};
        page.PageType = flat[1];
        std::memcpy(buffer, &page, sizeof page);
    } else {
        std::vector<uint8_t> flat(record.Size());
        record.ToBuffer(flat.data());
        std::memcpy(buffer, flat.data(), static_cast<size_t>(expectedSize));
    }
    if (read == RECORD_MALFORMED || read == RECORD_END_OF_STREAM)
        return Fail(context, pFailed, message, "Load Error.\nContinue?", 68);
    return 0;
}

}  // namespace

int ReadTypedValue(ModelFileContext& context, int type, void* buffer, int expectedSize, const char* message,
                   bool* pFailed)
{
    return TypedValueFrom(context, nullptr, type, buffer, expectedSize, message, pFailed);
}

int ReadTypedValue(ModelFileContext& context, const std::string& line, int type, void* buffer, int expectedSize,
                   const char* message, bool* pFailed)
{
    return TypedValueFrom(context, &line, type, buffer, expectedSize, message, pFailed);
}
