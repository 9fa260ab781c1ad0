// The launch line's parse: fields taken one after the other from the front,
// each up to the next " : ". A field that no separator follows reads as
// empty and drops two characters of what remains (never past its end), so
// the last field of a line, and every one after it, reads as empty.
#include "session/launch.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kSeparator[] = " : ";

class FieldReader {
public:
    explicit FieldReader(std::string text) : m_text(std::move(text)) {}

    // False when the field is longer than the buffer holds.
    bool Text(char* pBuffer, size_t size)
    {
        const std::string field = Next();
        if (field.size() >= size)
            return false;
        std::memcpy(pBuffer, field.c_str(), field.size() + 1);
        return true;
    }
    // A decimal integer: leading digits with an optional sign after blanks;
    // none gives 0, and a number beyond the int saturates.
    int Number()
    {
        const std::string field = Next();
        const char* p = field.c_str();
        while (*p == ' ' || *p == '\t')
            ++p;
        char* end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p)
            return 0;
        if (value > INT_MAX)
            return INT_MAX;
        if (value < INT_MIN)
            return INT_MIN;
        return static_cast<int>(value);
    }

private:
    std::string Next()
    {
        const size_t at = m_text.find(kSeparator);
        if (at == std::string::npos) {
            m_text.erase(0, m_text.size() < 2 ? m_text.size() : 2);
            return std::string();
        }
        std::string field = m_text.substr(0, at);
        m_text.erase(0, at + sizeof(kSeparator) - 1);
        return field;
    }

    std::string m_text;
};

std::string Trimmed(const char* lpszText)
{
    std::string text(lpszText);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

bool ParseLaunchLine(const char* lpszText, QvLaunchLine& rLine)
{
    rLine = QvLaunchLine();
    if (lpszText == nullptr)
        lpszText = "";
    if (std::strlen(lpszText) > QV_LAUNCH_LINE_MAX)
        return false;
    rLine.bOffline = lpszText[0] == '\0';
    FieldReader fields(Trimmed(lpszText));
    char unused[QV_LAUNCH_FIELD_MAX + 1];
    bool ok = fields.Text(rLine.szLongName, sizeof rLine.szLongName);
    ok = fields.Text(rLine.szSystemName, sizeof rLine.szSystemName) && ok;
    ok = fields.Text(rLine.szServerText, sizeof rLine.szServerText) && ok;
    fields.Number();
    ok = fields.Text(rLine.szServerAddress, sizeof rLine.szServerAddress) && ok;
    rLine.nStopFlag = fields.Number();
    rLine.nUnused7 = fields.Number();
    ok = fields.Text(unused, sizeof unused) && ok;
    ok = fields.Text(rLine.szUserId, sizeof rLine.szUserId) && ok;
    fields.Number();
    rLine.nCustomer = fields.Number();
    fields.Number();
    ok = fields.Text(rLine.szPasswordToken, sizeof rLine.szPasswordToken) && ok;
    ok = fields.Text(rLine.szLocationId, sizeof rLine.szLocationId) && ok;
    ok = fields.Text(rLine.szContextId, sizeof rLine.szContextId) && ok;
    rLine.nSslPort = fields.Number();
    rLine.nSslLevel = fields.Number();
    rLine.nClosingMarker = fields.Number();
    return ok;
}
