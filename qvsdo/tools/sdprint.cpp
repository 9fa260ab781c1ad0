/*
 * Turns a loaded definition into indented text, with the helpers appending to one string that is
 * passed down by reference. QvPrintDefinition chooses the section kinds from the definition's
 * dynamic type, and PrintSections writes each section's header on its keyword line. PrintStatement
 * and PrintList then call each other for nested bodies, the indent growing at each level. Keyword
 * names and the number base of fixed words both come from one table.
 */
#include "sdprint.h"

#include <cstdio>

#include "definitions/qvsdodef.h"
#include "reader/qvstmt.h"
#include "reader/sdtokens.h"

namespace {

struct Keyword {
    WORD token;
    const char* name;
    unsigned hexFixed;  // bit i: fixed word i prints in hexadecimal
};

// A set bit counts from the first fixed word: 0x5 for MSGBOX has bits 0 and 2 set, so its first
// and third fixed words print in hexadecimal and the second in decimal.
const Keyword kKeywords[] = {
    {SD_REFERENCES, "REFERENCES", 0},
    {SD_DATA, "DATA", 0},
    {SD_VERIFICATION, "VERIFICATION", 0},
    {SD_DLGDATALINK, "DLGDATALINK", 0},
    {SD_SOFTCONTROL, "SOFTCONTROL", 0},
    {SD_NOTIFICATION, "NOTIFICATION", 0},
    {SD_SRVERSION, "SRVERSION", 0},
    {SD_SRSTYLE, "SRSTYLE", 0x1},
    {SD_NOTIF, "NOTIF", 0},
    {SD_COND, "COND", 0x2},
    {SD_EXTENSION, "EXTENSION", 0x2},
    {SD_REACTION, "REACTION", 0x4},
    {SD_MSGBOX, "MSGBOX", 0x5},
    {SD_MSGBEEP, "MSGBEEP", 0},
    {SD_SOFTDLG, "SOFTDLG", 0},
    {SD_DLGRES, "DLGRES", 0},
    {SD_FIELD, "FIELD", 0x4},
    {SD_DATALINK, "DATALINK", 0x4},
    {SD_PLAINCTRL, "PLAINCTRL", 0x6},
    {SD_GROUPCTRL, "GROUPCTRL", 0x6},
    {SD_SUBCTRL, "SUBCTRL", 0},
    {SD_PROPSHEET, "PROPSHEET", 0},
    {SD_PARAM, "PARAM", 0x2},
    {SD_DLGHELP, "DLGHELP", 0},
};

// Null means the token has no row. PrintStatement copes with that, but PrintSections uses the
// result unchecked, so each section token passed to it needs a row in the table.
const Keyword* Find(WORD wToken)
{
    for (const Keyword& k : kKeywords)
        if (k.token == wToken)
            return &k;
    return nullptr;
}

std::string Word(WORD w, bool bHex)
{
    // The longest results, such as 0xFFFF, take six characters and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, bHex ? "0x%04X" : "%u", static_cast<unsigned>(w));
    return buf;
}

// Declared ahead because PrintStatement and PrintList call each other.
void PrintList(std::string& rOut, const QvMultiLineStatement& rHolder, int nListType, int nIndent);

void PrintStatement(std::string& rOut, const QvStatement& rStatement, int nIndent)
{
    const Keyword* k = Find(rStatement.GetType());
    std::string line(static_cast<size_t>(nIndent), ' ');
    // A token without a keyword prints as its number, so the statement still shows in the output.
    line += k ? k->name : Word(rStatement.GetType(), true);
    const int nFixed = rStatement.GetNbFixed();
    // & binds tighter than &&, so this asks for a known keyword whose bit i is set. The fixed
    // words of an unknown token all print in decimal.
    for (int i = 0; i < nFixed; ++i)
        line += " " + Word(rStatement.GetParam(i), k && (k->hexFixed >> i) & 1);
    // One more word comes before the optional ones than there are fixed words. With 2 fixed words
    // and 5 words in all, indexes 3 and 4 go into the brackets.
    if (rStatement.GetNbWords() > nFixed + 1) {
        line += " [";
        for (int i = nFixed + 1; i < rStatement.GetNbWords(); ++i)
            line += (i > nFixed + 1 ? " " : "") + Word(rStatement.GetWord(i), false);
        line += "]";
    }
    rOut += line + "\n";

    // COND is tested before the multi-line case because its statements hang in two branches, each
    // needing its own label. The label is indented by 2 and the branch's statements by 4.
    if (rStatement.GetType() == SD_COND) {
        const auto& cond = static_cast<const QvCondStatement&>(rStatement);
        for (int nBranch : {QvCondStatement::ResultTrue, QvCondStatement::ResultFalse}) {
            // A branch that the definition lacks gets no label either.
            QvSection* pHolder = cond.FindBranch(nBranch);
            if (!pHolder)
                continue;
            rOut += std::string(static_cast<size_t>(nIndent + 2), ' ') + (nBranch ? "TRUE:\n" : "FALSE:\n");
            PrintList(rOut, *pHolder, QV_LIST_BODY, nIndent + 4);
        }
    } else if (rStatement.IsMultiLine()) {
        PrintList(rOut, static_cast<const QvMultiLineStatement&>(rStatement), QV_LIST_BODY, nIndent + 2);
    }
}

void PrintList(std::string& rOut, const QvMultiLineStatement& rHolder, int nListType, int nIndent)
{
    for (int i = 0; i < rHolder.GetNbStatements(nListType); ++i)
        PrintStatement(rOut, *rHolder.GetStatement(nListType, i), nIndent);
}

void PrintSections(std::string& rOut, const QvSoftObjDef& rDef, WORD wToken)
{
    // There may be no array for this kind of section; the loop condition then ends at once and
    // nothing is printed.
    QvSectionArray* pArray = rDef.GetSections(wToken);
    for (int i = 0; pArray && i < pArray->GetSize(); ++i) {
        const QvSection& s = *pArray->GetSection(i);
        rOut += Find(wToken)->name;
        for (int n = 0; n < s.GetNbStatements(QV_LIST_HEADER); ++n) {
            std::string header;
            PrintStatement(header, *s.GetStatement(QV_LIST_HEADER, n), 0);
            // PrintStatement ends its text with a newline, which has to go so that several header
            // statements can follow the keyword on one line, separated by commas.
            header.pop_back();
            rOut += (n ? ", " : " ") + header;
        }
        rOut += "\n";
        PrintList(rOut, s, QV_LIST_BODY, 2);
    }
}

}  // namespace

// The two casts single out records and dialogs; whatever is neither prints as a property sheet,
// with its REFERENCES alone. A further kind of definition would need its own test before the last
// branch.
std::string QvPrintDefinition(const QvSoftObjDef& rDef)
{
    std::string out;
    if (dynamic_cast<const QvSoftRecDef*>(&rDef)) {
        out = "record definition " + Word(rDef.GetResId(), false) + "\n";
        for (WORD t : {SD_REFERENCES, SD_DATA, SD_VERIFICATION})
            PrintSections(out, rDef, t);
    } else if (dynamic_cast<const QvSoftDlgDef*>(&rDef)) {
        out = "dialog definition " + Word(rDef.GetResId(), false) + "\n";
        for (WORD t : {SD_REFERENCES, SD_SOFTCONTROL, SD_DLGDATALINK, SD_NOTIFICATION})
            PrintSections(out, rDef, t);
    } else {
        out = "property-sheet definition " + Word(rDef.GetResId(), false) + "\n";
        PrintSections(out, rDef, SD_REFERENCES);
    }
    return out;
}
