// The field classes of the record engine and the text codec of their values.
#include "record/qvvlsfld.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvcheck.h"

const char STRING_LINE_BREAK[] = "^Enter^";

namespace {

// A digit or a minus sign, with which nearly every number begins, is no
// space in any locale: only other characters ask the run-time library.
bool IsBlank(char c)
{
    if ((c >= '0' && c <= '9') || c == '-')
        return false;
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void Store(uint8_t* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

}  // namespace

int32_t ReadLongNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // atol saturates at the ends of the 32-bit range.
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

double ReadFloatNumber(const char* text)
{
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    // Only the decimal form is taken: strtod alone would also read "inf",
    // "nan" and hexadecimal numbers, which atof of the run-time library does not.
    const char* start = p;
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    for (; IsDigit(*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; IsDigit(*p); ++p)
            ++digits;
    if (digits == 0)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '-' || *q == '+')
            ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q))
                ++q;
            p = q;
        }
    }
    std::string number(start, p);
    return std::strtod(number.c_str(), nullptr);
}

CString EscapeFieldText(const char* text)
{
    if (text == nullptr)
        return CString();
    const size_t length = std::strlen(text);
    std::string result;
    result.reserve(length + 8);
    // Runs of plain characters are copied whole.
    for (const char* p = text; *p != '\0';) {
        const size_t run = std::strcspn(p, ",\r\n");
        result.append(p, run);
        p += run;
        if (*p == ',') {
            result += "~,";
            ++p;
        } else if (*p == '\r' || *p == '\n') {
            // A lone CR or LF would end the record line; it is kept as a line
            // break and reads back as CR LF.
            if (p[0] == '\r' && p[1] == '\n')
                ++p;
            ++p;
            result += STRING_LINE_BREAK;
        }
    }
    if (length > 0 && text[length - 1] == '~')
        result += "~,";
    return CString(result.data(), static_cast<int>(result.size()));
}

CString UnescapeFieldText(const char* text)
{
    return UnescapeFieldText(text, static_cast<size_t>(-1));
}

CString UnescapeFieldText(const char* text, size_t limit)
{
    if (text == nullptr)
        return CString();
    size_t length = std::strlen(text);
    // A text that ended in "~" was written with "~," after it; no text that
    // the writer produces otherwise ends in "~," once its commas are undone.
    if (length >= 2 && text[length - 2] == '~' && text[length - 1] == ',')
        --length;
    const size_t markerLength = std::strlen(STRING_LINE_BREAK);
    const char* const end = text + length;
    // A lone CR or LF was written as a line break too: where the text's CR LF
    // pairs would take it past the limit while one character per break fits,
    // the last breaks read back as a CR alone, so that no character of the
    // text is lost to them.
    size_t marks = 0;
    for (const char* p = text; (p = std::search(p, end, STRING_LINE_BREAK, STRING_LINE_BREAK + markerLength)) != end;
         p += markerLength)
        ++marks;
    const size_t plain = length - marks * markerLength;
    size_t single = 0;
    if (plain + 2 * marks > limit && plain + marks <= limit)
        single = plain + 2 * marks - limit;
    std::string s;
    s.reserve(length);
    // One pass: runs up to the next line-break mark are copied whole.
    size_t mark = 0;
    for (size_t at = 0; at < length;) {
        const char* found = std::search(text + at, end, STRING_LINE_BREAK, STRING_LINE_BREAK + markerLength);
        const size_t stop = static_cast<size_t>(found - text);
        s.append(text + at, stop - at);
        if (stop == length)
            break;
        s += marks - mark > single ? "\r\n" : "\r";
        ++mark;
        at = stop + markerLength;
    }
    return CString(s.data(), static_cast<int>(s.size()));
}

bool IsUnkeptFieldText(const char* text)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(text);
    return length >= 2 && text[length - 2] == '~' && text[length - 1] == ',';
}

// AbstrField

AbstrField::AbstrField(const tagELEMENT& descr)
{
    QV_CHECK(descr.wLength >= 1);
    SetDescriptor(descr.wLength, descr.dwType, descr.szName);
}

AbstrField::AbstrField(const tagELEMENT& descr, const void* source) : AbstrField(descr)
{
    AbstrField::SetValue(source);
}

AbstrField::AbstrField(const AbstrField& other) : AbstrField(other.ElementDescr)
{
    std::memcpy(m_pValue, other.m_pValue, ElementDescr.wLength);
}

AbstrField::~AbstrField() { delete[] m_pValue; }

void AbstrField::SetDescriptor(uint16_t length, uint32_t type, const char* name)
{
    QV_CHECK(length >= 1);
    uint8_t* value = new uint8_t[length]();
    delete[] m_pValue;
    m_pValue = value;
    ElementDescr.wLength = length;
    ElementDescr.dwType = type;
    std::memset(ElementDescr.szName, 0, sizeof ElementDescr.szName);
    if (name != nullptr)
        std::strncpy(ElementDescr.szName, name, FIELD_NAME_MAX);
}

void AbstrField::SetValue(const void* source)
{
    std::memset(m_pValue, 0, ElementDescr.wLength);
    if (source != nullptr)
        std::memcpy(m_pValue, source, ElementDescr.wLength);
}

void AbstrField::CopyTo(void* destination) const { std::memcpy(destination, m_pValue, ElementDescr.wLength); }

void AbstrField::CopyFrom(const void* source) { SetValue(source); }

AbstrField* AbstrField::Clone() const { return nullptr; }

AbstrField& AbstrField::operator=(const AbstrField& other)
{
    if (this == &other)
        return *this;
    if (ElementDescr.wLength != other.ElementDescr.wLength)
        SetDescriptor(other.ElementDescr.wLength, other.ElementDescr.dwType, other.ElementDescr.szName);
    ElementDescr.dwType = other.ElementDescr.dwType;
    std::memcpy(ElementDescr.szName, other.ElementDescr.szName, sizeof ElementDescr.szName);
    std::memcpy(m_pValue, other.m_pValue, ElementDescr.wLength);
    return *this;
}

bool AbstrField::operator==(const AbstrField& other) const
{
    // Fields of different lengths differ: comparing over this field's length
    // alone would read past a shorter one.
    return ElementDescr.wLength == other.ElementDescr.wLength &&
           std::memcmp(m_pValue, other.m_pValue, ElementDescr.wLength) == 0;
}

void AbstrField::AppendText(std::string& line)
{
    const CString& text = ToString();
    line.append(static_cast<const char*>(text), text.GetLength());
}

namespace {

// The decimal text of a whole number, as "%ld" writes it, without a format
// call (block lines hold dozens of numbers): its first character in the
// buffer, which it ends.
const char* Decimal(char (&digits)[24], long long value)
{
    char* p = digits + sizeof digits;
    *--p = '\0';
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    return p;
}

// The same into a field's own text.
void SetDecimal(CString& text, long long value)
{
    char digits[24];
    text = Decimal(digits, value);
}

void AppendDecimal(std::string& line, long long value)
{
    char digits[24];
    const char* p = Decimal(digits, value);
    line.append(p, static_cast<size_t>(digits + sizeof digits - 1 - p));
}

}  // namespace

// The numeric fields

UCHAR_Field::UCHAR_Field(const char* name) { SetDescriptor(1, FIELD_UCHAR, name); }

UCHAR_Field::UCHAR_Field(const char* name, const void* source) : UCHAR_Field(name) { SetValue(source); }

const CString& UCHAR_Field::ToString()
{
    m_text.Format("%u", static_cast<unsigned>(m_pValue[0]));
    return m_text;
}

void UCHAR_Field::FromString(const char* text) { m_pValue[0] = static_cast<uint8_t>(ReadLongNumber(text)); }

AbstrField* UCHAR_Field::Clone() const { return new UCHAR_Field(*this); }

SHORT_Field::SHORT_Field(const char* name) { SetDescriptor(2, FIELD_SHORT, name); }

SHORT_Field::SHORT_Field(const char* name, const void* source) : SHORT_Field(name) { SetValue(source); }

const CString& SHORT_Field::ToString()
{
    SetDecimal(m_text, Load<int16_t>(m_pValue));
    return m_text;
}

void SHORT_Field::AppendText(std::string& line) { AppendDecimal(line, Load<int16_t>(m_pValue)); }

void SHORT_Field::FromString(const char* text)
{
    int32_t number = ReadLongNumber(text);
    if (number < -32768 || number > 65536)
        number = 0;
    Store(m_pValue, static_cast<int16_t>(static_cast<uint16_t>(number)));
}

AbstrField* SHORT_Field::Clone() const { return new SHORT_Field(*this); }

LONG_Field::LONG_Field(const char* name) { SetDescriptor(4, FIELD_LONG, name); }

LONG_Field::LONG_Field(const char* name, const void* source) : LONG_Field(name) { SetValue(source); }

const CString& LONG_Field::ToString()
{
    SetDecimal(m_text, Load<int32_t>(m_pValue));
    return m_text;
}

void LONG_Field::AppendText(std::string& line) { AppendDecimal(line, Load<int32_t>(m_pValue)); }

void LONG_Field::FromString(const char* text) { Store(m_pValue, ReadLongNumber(text)); }

AbstrField* LONG_Field::Clone() const { return new LONG_Field(*this); }

BOOL_Field::BOOL_Field(const char* name) { SetDescriptor(4, FIELD_BOOL, name); }

BOOL_Field::BOOL_Field(const char* name, const void* source) : BOOL_Field(name) { SetValue(source); }

const CString& BOOL_Field::ToString()
{
    SetDecimal(m_text, static_cast<int16_t>(static_cast<uint16_t>(Load<int32_t>(m_pValue))));
    return m_text;
}

void BOOL_Field::FromString(const char* text)
{
    Store(m_pValue, int32_t{static_cast<uint16_t>(ReadLongNumber(text)) != 0 ? 1 : 0});
}

AbstrField* BOOL_Field::Clone() const { return new BOOL_Field(*this); }

FLOAT_Field::FLOAT_Field(const char* name) { SetDescriptor(4, FIELD_FLOAT, name); }

FLOAT_Field::FLOAT_Field(const char* name, const void* source) : FLOAT_Field(name) { SetValue(source); }

const CString& FLOAT_Field::ToString()
{
    m_text.Format("%fd", static_cast<double>(Load<float>(m_pValue)));
    return m_text;
}

void FLOAT_Field::FromString(const char* text) { Store(m_pValue, static_cast<float>(ReadFloatNumber(text))); }

AbstrField* FLOAT_Field::Clone() const { return new FLOAT_Field(*this); }

DOUBLE_Field::DOUBLE_Field(const char* name) { SetDescriptor(8, FIELD_DOUBLE, name); }

DOUBLE_Field::DOUBLE_Field(const char* name, const void* source) : DOUBLE_Field(name) { SetValue(source); }

const CString& DOUBLE_Field::ToString()
{
    m_text.Format("%fd", Load<double>(m_pValue));
    return m_text;
}

void DOUBLE_Field::FromString(const char* text) { Store(m_pValue, ReadFloatNumber(text)); }

AbstrField* DOUBLE_Field::Clone() const { return new DOUBLE_Field(*this); }

// STRING_Field

namespace {

// Characters of a text before its end or the limit, whichever comes first.
size_t BoundedLength(const char* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return n;
}

}  // namespace

STRING_Field::STRING_Field(const char* name, int length)
{
    QV_CHECK(length >= 1 && length <= UINT16_MAX);
    SetDescriptor(static_cast<uint16_t>(length), FIELD_STRING, name);
}

STRING_Field::STRING_Field(const char* name, int length, const void* source) : STRING_Field(name, length)
{
    SetValue(source);
}

void STRING_Field::SetValue(const void* source)
{
    // The text, then zeros to the field's end.
    const size_t length = source != nullptr
                              ? BoundedLength(static_cast<const char*>(source), ElementDescr.wLength - 1u)
                              : 0;
    if (length != 0)
        std::memcpy(m_pValue, source, length);
    std::memset(m_pValue + length, 0, ElementDescr.wLength - length);
}

void STRING_Field::CopyTo(void* destination) const
{
    std::memset(destination, 0, ElementDescr.wLength);
    std::memcpy(destination, m_pValue, BoundedLength(Text(), ElementDescr.wLength));
}

void STRING_Field::CopyFrom(const void* source) { STRING_Field::SetValue(source); }

const CString& STRING_Field::ToString()
{
    // Bounded: a field assignment from another class may leave no terminator.
    const size_t length = BoundedLength(Text(), ElementDescr.wLength);
    // Most texts need no escaping: they are taken as they are, into the
    // field's own text, without a copy made on the way.
    const char* text = Text();
    if (length < ElementDescr.wLength && text[std::strcspn(text, ",\r\n")] == '\0' &&
        (length == 0 || text[length - 1] != '~')) {
        m_text = text;
        return m_text;
    }
    std::string copy(text, length);
    m_text = EscapeFieldText(copy.c_str());
    return m_text;
}

void STRING_Field::FromString(const char* text)
{
    // A text without a line-break mark or an end mark reads as it stands.
    // Its length and the mark's first character are found in one pass.
    size_t length = 0;
    bool marked = false;
    for (; text[length] != '\0'; ++length) {
        if (text[length] == STRING_LINE_BREAK[0])
            marked = true;
    }
    if (!marked && !(length >= 2 && text[length - 2] == '~' && text[length - 1] == ',')) {
        SetValue(text);
        return;
    }
    CString value = UnescapeFieldText(text, ElementDescr.wLength > 0 ? ElementDescr.wLength - 1u : 0u);
    SetValue(static_cast<const char*>(value));
}

AbstrField* STRING_Field::Clone() const { return new STRING_Field(*this); }
