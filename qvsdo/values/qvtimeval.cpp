/*
 * Checks typed dates and times character by character and rewrites accepted ones with one fixed
 * separator. Both validators run a small state machine over the text: first number, separators,
 * second number. They check the ranges afterwards and leave through Refuse on a mistake, which
 * reports it unless the caller wants silence. The validators do not change the text; the
 * normalisers do, and as they check nothing themselves, validation has to come first.
 */
#include "values/qvtimeval.h"

#include <cstdlib>

#include "qvcheck.h"
#include "qvflthnd.h"
#include "reader/qvsdoid.h"
#include "values/qvchars.h"

namespace {

// Soft dialogs report their users' mistakes under this cause.
const UINT kSoftDialogCause = 0x40000;

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Space (32) is not punctuation here, so both validators test for it separately.
bool IsPunct(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126 && !IsValueDigit(c) && !IsLetter(c);
}

// Stops at the terminating NUL, which is no space. The result points into the caller's text and
// lives no longer than that.
const char* SkipSpace(const char* p)
{
    while (IsValueSpace(*p))
        ++p;
    return p;
}

// Always returns FALSE, so a validator can report and leave in one statement. The handler is
// fetched only when there is something to tell, so a silent check does not need one.
BOOL Refuse(BOOL bSilent, UINT nId, const char* lpsz1 = "", const char* lpsz2 = "")
{
    if (!bSilent) {
        QvFaultHandlerObj* pHandler = GetFaultHandler();
        QV_CHECK(pHandler!=nullptr);
        QvArgList msg(nId, lpsz1, lpsz2);
        pHandler->ReportFault(kSoftDialogCause, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &msg, nullptr, 0,
                                       __FILE__, __LINE__);
    }
    return FALSE;
}

CString Trimmed(const CString& rText)
{
    const char* p = SkipSpace(rText);
    int n = lstrlenA(p);
    // The test on n comes first: a text of spaces only arrives here with n = 0, and p[-1] must not
    // be read.
    while (n > 0 && IsValueSpace(p[n - 1]))
        --n;
    return CString(p, n);
}

// The digits at the start, the separator, then the next run of digits.
CString Rejoin(const CString& rTrimmed, char cSeparator, bool bPadSecond)
{
    const char* p = rTrimmed;
    CString out;
    while (IsValueDigit(*p))
        out += *p++;
    out += cSeparator;
    // Passes over all separators at once, so "3 - 7" becomes 3/7.
    while (*p && !IsValueDigit(*p))
        ++p;
    CString second;
    while (IsValueDigit(*p))
        second += *p++;
    if (bPadSecond && second.GetLength() < 2)
        second = CString('0', 2 - second.GetLength()) + second;
    return out + second;
}

}  // namespace

// State 1 reads the month, 2 passes over separators, 3 reads the day. A separator is required:
// 1225 is refused at its third digit, where ValidateTime would split the run.
BOOL ValidateDate(const CString& rText, BOOL bSilent)
{
    const char* p = SkipSpace(rText);
    char month[3] = {}, day[3] = {};
    int nState = 1, nCount = 0;
    bool bComplete = false;
    for (; *p; ++p) {
        const char c = *p;
        if (IsLetter(c))
            return Refuse(bSilent, IDS_SDO_DATEALPHA);
        if (nState == 1) {
            if (IsValueDigit(c)) {
                if (nCount == 2)
                    return Refuse(bSilent, IDS_SDO_MONTHDIGITS);
                month[nCount++] = c;
            } else {
                if (nCount == 0)
                    return Refuse(bSilent, IDS_SDO_MONTHDIGITS);
                nState = 2;
                nCount = 0;
            }
        } else if (nState == 2) {
            if (IsPunct(c) || IsValueSpace(c))
                continue;
            if (!IsValueDigit(c)) {
                const char sz[2] = {c, 0};
                return Refuse(bSilent, IDS_SDO_DATESEPARATOR, sz);
            }
            day[0] = c;
            nCount = 1;
            nState = 3;
            // One day digit is enough, so 3/7 is complete, while "3/" ends in state 2 and is
            // refused after the loop.
            bComplete = true;
        } else if (IsValueDigit(c)) {
            if (nCount == 2)
                return Refuse(bSilent, IDS_SDO_DAYDIGITS);
            day[nCount++] = c;
        } else if (*SkipSpace(p) != '\0') {
            // Whatever follows the day would not be stored: refuse it rather
            // than keep a date other than the one typed.
            const char sz[2] = {c, 0};
            return Refuse(bSilent, IDS_SDO_DATESEPARATOR, sz);
        } else {
            break;
        }
    }
    if (!bComplete)
        return Refuse(bSilent, IDS_SDO_DATEINCOMPLETE);
    // The arrays are zeroed and hold one more than two digits, so atoi meets a NUL. The month is
    // checked first because the day's limit depends on it.
    const int nMonth = std::atoi(month), nDay = std::atoi(day);
    if (nMonth < 1 || nMonth > 12)
        return Refuse(bSilent, IDS_SDO_MONTHRANGE);
    int nLast = 30;
    // There is no year to tell a leap year by, so 2/29 is accepted.
    if (nMonth == 2)
        nLast = 29;
    else if (nMonth == 1 || nMonth == 3 || nMonth == 5 || nMonth == 7 || nMonth == 8 || nMonth == 10 || nMonth == 12)
        nLast = 31;
    if (nDay < 1 || nDay > nLast) {
        CString sLast, sMonth;
        sLast.Format("%d", nLast);
        sMonth.Format("%d", nMonth);
        return Refuse(bSilent, IDS_SDO_DAYRANGE, sLast, sMonth);
    }
    return TRUE;
}

// Same states as in ValidateDate, but the separator may be missing: 9:30, 930 and 1230 all pass.
BOOL ValidateTime(const CString& rText, BOOL bSilent)
{
    const CString text(SkipSpace(rText));
    const char* s = text;
    int nLen = text.GetLength();
    const bool bColon = text.Find(':') >= 0;
    char hours[3] = {}, minutes[3] = {};
    int nState = 1, nCount = 0;
    bool bComplete = false;
    for (int i = 0; i < nLen;) {
        const char c = s[i];
        if (IsLetter(c))
            return Refuse(bSilent, IDS_SDO_TIMEALPHA);
        if (nState == 1) {
            if (IsValueDigit(c)) {
                if (nCount < 2) {
                    hours[nCount++] = c;
                } else {
                    // A third digit starts the minutes: 1230 is 12:30.
                    nCount = 0;
                    nState = 2;
                    // i stays on this digit, and state 2 takes it as the first minute digit.
                    continue;
                }
            } else if ((nCount == 1 || nCount == 2) && i != nLen - 1) {
                nState = 2;
                nCount = 0;
            } else if (i == nLen - 1) {
                // "12:" is three characters long too; clearing nLen keeps the length rule after
                // the loop from accepting it.
                nLen = 0;
                break;
            } else {
                return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
            }
        } else if (nState == 2) {
            if (IsValueDigit(c)) {
                minutes[0] = c;
                nCount = 1;
                nState = 3;
                if (i == nLen - 1 && bColon) {
                    // With a colon the minutes need two digits. 1:5 is refused, and nLen is
                    // cleared for the same reason as above.
                    nLen = 0;
                    break;
                }
            } else if (!IsPunct(c) && !IsValueSpace(c)) {
                return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
            }
        } else if (IsValueDigit(c)) {
            ++nCount;
            if (nCount == 3)
                return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
            minutes[nCount - 1] = c;
            if (nCount == 2)
                bComplete = true;
        } else if (nCount != 2) {
            return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
        } else {
            bComplete = true;
        }
        ++i;
    }
    // In 930 the hours took 9 and 3, which leaves one minute digit, so bComplete is still false
    // here.
    if (nLen == 3)
        bComplete = true;
    if (!bComplete)
        return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
    int nHours = std::atoi(hours), nMinutes = std::atoi(minutes);
    // 930 reads as hour 93 at first, and this is what leads to the second split into 9 and 30. A
    // longer text such as 2430 is refused.
    if (nHours < 0 || nHours > 23) {
        if (nLen != 3)
            return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
        // Three characters are one hour digit and two minute digits.
        const char minutes2[3] = {hours[1], minutes[0], 0};
        nHours = hours[0] - '0';
        nMinutes = std::atoi(minutes2);
        if (nHours < 0 || nHours > 23)
            return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
    }
    // Covers the second split as well: 960 gives 60 minutes and is refused.
    if (nMinutes < 0 || nMinutes > 59)
        return Refuse(bSilent, IDS_SDO_TIMEFORMAT);
    return TRUE;
}

// Digits stay as typed, without padding: 03-7 becomes 03/7.
void NormaliseDate(CString& rText)
{
    rText = Rejoin(Trimmed(rText), '/', false);
}

void NormaliseTime(CString& rText)
{
    const CString t = Trimmed(rText);
    bool bAllDigits = true;
    for (const char* p = t; *p; ++p)
        bAllDigits = bAllDigits && IsValueDigit(*p);
    // Rejoin would find no separator in a bare run of digits and turn 1230 into 1230:00, so the
    // run is split by its length: 1230 gives 12:30 and 930 gives 9:30.
    if (bAllDigits) {
        if (t.GetLength() == 4)
            rText = t.Left(2) + ":" + t.Right(2);
        else if (t.GetLength() == 3)
            rText = t.Left(1) + ":" + t.Right(2);
        else
            rText = "";
        return;
    }
    // Minutes always have two digits, so a stored time validates again.
    rText = Rejoin(t, ':', true);
}
