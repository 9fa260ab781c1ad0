#include <gtest/gtest.h>
#include <qvtest/appservices.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "definitions/qvsdodef.h"
#include "definitions/qvsoftobj.h"
#include "sdprint.h"
#include "sdtestid.h"

namespace {

using ProgramServices = qvtest::ScriptedServices;

enum Kind { Rec, Dlg, Sheet };

QvSoftObjDef* Load(Kind kind, WORD wId)
{
    switch (kind) {
    case Rec: return QvSoftRecDef::GetDef(wId);
    case Dlg: return QvSoftDlgDef::LoadDef(wId);
    default: return QvSoftPropSheetDef::LoadDef(wId);
    }
}

// Each printout equals its reviewed file; a differing printout is written
// into the build tree as .actual for review (never beside the sources).
TEST(QvSdPrintTest, EveryDefinitionPrintsAsReviewed)
{
    ProgramServices services;
    services.Register();
    const struct {
        Kind kind;
        WORD id;
    } defs[] = {
        {Rec, SDT_RECDEF},
        {Dlg, SDT_DLGDEF},
        {Sheet, SDT_SHEETDEF},
        {Rec, SDT_CONDREC},
        // The designer's application and server records.
        {Rec, 22001}, {Rec, 22002}, {Rec, 22003}, {Rec, 22004}, {Rec, 22801}, {Rec, 22802}, {Rec, 22803},
        {Rec, 22804}, {Rec, 22805}, {Rec, 22806}, {Rec, 22807}, {Rec, 22808}, {Rec, 22809},
        // The designer's application dialog definitions.
        {Dlg, 14501}, {Dlg, 14502}, {Dlg, 14503}, {Dlg, 14504}, {Dlg, 14505}, {Dlg, 14506}, {Dlg, 14507},
        {Dlg, 14508}, {Dlg, 14509}, {Dlg, 14510}, {Dlg, 14511}, {Dlg, 14512}, {Dlg, 14513}, {Dlg, 14514},
        {Dlg, 14515}, {Dlg, 14516}, {Dlg, 14517}, {Dlg, 14518}, {Dlg, 14519}, {Dlg, 14520},
        // The designer's property-sheet definitions.
        {Sheet, 18001}, {Sheet, 18002}, {Sheet, 19001}, {Sheet, 19002},
        {Sheet, 19101}, {Sheet, 19102}, {Sheet, 19103}, {Sheet, 19104}, {Sheet, 19105},
        {Sheet, 19106}, {Sheet, 19107}, {Sheet, 19108}, {Sheet, 19109}, {Sheet, 19110},
        {Sheet, 19111}, {Sheet, 19112}, {Sheet, 19113}, {Sheet, 19114}, {Sheet, 19115},
        {Sheet, 19116}, {Sheet, 19117}, {Sheet, 19118}, {Sheet, 19119}, {Sheet, 19120},
        {Sheet, 19121}, {Sheet, 19122}, {Sheet, 19123}, {Sheet, 19124}, {Sheet, 19125},
        // The block records, the output row and the test records.
        {Rec, 23001}, {Rec, 23002}, {Rec, 23003}, {Rec, 23004}, {Rec, 23005}, {Rec, 23006}, {Rec, 23007},
        {Rec, 23008}, {Rec, 23009}, {Rec, 23010}, {Rec, 23011}, {Rec, 23012}, {Rec, 23013}, {Rec, 23014},
        {Rec, 23015}, {Rec, 23016}, {Rec, 23017}, {Rec, 23018}, {Rec, 23019}, {Rec, 23020}, {Rec, 23021},
        {Rec, 23022}, {Rec, 23023}, {Rec, 23024}, {Rec, 23025}, {Rec, 23026},
        {Rec, 24001}, {Rec, 24002}, {Rec, 24003},
        // The pages every block sheet shares.
        {Dlg, 15001}, {Dlg, 15002}, {Dlg, 15003},
        // The "Parameters" page of each block type.
        {Dlg, 15101}, {Dlg, 15102}, {Dlg, 15103}, {Dlg, 15104}, {Dlg, 15105}, {Dlg, 15106}, {Dlg, 15107},
        {Dlg, 15108}, {Dlg, 15109}, {Dlg, 15110}, {Dlg, 15111}, {Dlg, 15112}, {Dlg, 15113},
        // The test pages nothing opens.
        {Dlg, 16001}, {Dlg, 16002}, {Dlg, 16003}, {Dlg, 16004}, {Dlg, 16005},
    };
    for (const auto& d : defs) {
        SCOPED_TRACE(d.id);
        QvSoftObjDef* pDef = Load(d.kind, d.id);
        const std::string printed = QvPrintDefinition(*pDef);
        if (pDef->Release() == 0)
            delete pDef;

        const std::string path = std::string(QVSDO_GOLDEN_DIR) + "/" + std::to_string(d.id) + ".txt";
        std::ifstream in(path, std::ios::binary);
        std::stringstream golden;
        golden << in.rdbuf();
        if (golden.str() != printed) {
            const std::string actual = std::string(QVSDO_ACTUAL_DIR) + "/" + std::to_string(d.id) + ".txt.actual";
            std::ofstream(actual, std::ios::binary) << printed;
            ADD_FAILURE() << "printout differs from " << path << " (written to " << actual << "):\n" << printed;
        }
    }
    services.Unregister();
}

// The broken sheet is kept as it is: its first SOFTDLG swallows the next
// token as its help id, and the page id that follows is no statement.
TEST(QvSdPrintDeathTest, TheBrokenSheetCannotBeRead)
{
    ProgramServices services;
    services.Register();
    EXPECT_DEATH(QvSoftPropSheetDef::LoadDef(20002), "wToken==0x3201");
    services.Unregister();
}

}  // namespace

namespace {

// Every block record names a property sheet that loads; the test record
// 24001 names the broken one, which nothing opens.
TEST(QvBlockRecordsTest, EveryBlockRecordNamesASheetThatLoads)
{
    qvtest::ScriptedServices services;
    services.Register();
    for (WORD wId = 23001; wId <= 23026; ++wId) {
        if (wId == 23024)  // the output row has no sheet
            continue;
        SCOPED_TRACE(wId);
        QvSoftRecDef* pDef = QvSoftRecDef::GetDef(wId);
        const WORD wSheet = pDef->GetPropSheetID();
        if (pDef->Release() == 0)
            delete pDef;
        QvSoftPropSheetDef* pSheet = QvSoftPropSheetDef::LoadDef(wSheet);
        QvWordArray pages;
        EXPECT_GT(pSheet->GetPages(pages), 0);
        if (pSheet->Release() == 0)
            delete pSheet;
    }
    services.Unregister();
}

// The names the records' messages and the model look-ups use.
TEST(QvBlockRecordsTest, TheNamesAreInTheStringTable)
{
    const struct {
        UINT id;
        const char* text;
    } cases[] = {
        {23001, "Menu"}, {23021, "Speech Activated (SA) Messaging"}, {23026, "Obsolete"},
        {28003, "Number of no response retries"}, {28115, "Outputs"}, {28116, "Notes"},
        {29003, "Max number of no responses"}, {29053, "Extension number for transfer"},
        {8073, "The field '%1' must be between 1 and 5."}, {8079, "At least one password must be used."},
        {13002, "MessageBox 1 - Verif failed"}, {31010, "Test Sentence"}, {31537, "Text C"},
        {7002, "Notification/Reaction"}, {7003, "Static 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        char buf[256] = "";
        ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), c.id, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.text);
    }
}

}  // namespace

namespace {

// The check boxes of the Parameters pages find their exit by these names.
TEST(QvBlockPagesTest, TheExitNamesAreInTheStringTable)
{
    const char* const names[] = {
        "1-9 (Menu key)", "0 (Attendant)", "* (Help)", "# (Cancel)", "Holiday", "0 (Attendant)",
        "Password 1", "Password 2", "Password 3", "Password 4", "Password 5",
    };
    UINT id = 30985;
    for (const char* name : names) {
        SCOPED_TRACE(id);
        char buf[256] = "";
        ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), id++, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, name);
    }
}

}  // namespace

namespace {

// The whole catalogue of the designer's definitions.
std::vector<std::pair<Kind, WORD>> Catalogue()
{
    std::vector<std::pair<Kind, WORD>> all;
    auto add = [&](Kind kind, WORD wFirst, WORD wLast) {
        for (WORD w = wFirst; w <= wLast; ++w)
            all.emplace_back(kind, w);
    };
    add(Rec, 22001, 22004);
    add(Rec, 22801, 22809);
    add(Rec, 23001, 23026);
    add(Rec, 24001, 24003);
    add(Dlg, 14501, 14520);
    add(Dlg, 15001, 15003);
    add(Dlg, 15101, 15113);
    add(Dlg, 16001, 16005);
    add(Sheet, 18001, 18002);
    add(Sheet, 19001, 19002);
    add(Sheet, 19101, 19125);
    return all;
}

std::string Printed(Kind kind, WORD wId)
{
    QvSoftObjDef* pDef = Load(kind, wId);
    const std::string printed = QvPrintDefinition(*pDef);
    if (pDef->Release() == 0)
        delete pDef;
    return printed;
}

// Every definition loads with its kind's class (the broken sheet 20002 is
// the one that cannot, see above), and every page, sheet and template it
// names is there, except the two dialogs the application and server records
// name and never open.
TEST(QvCatalogueTest, EveryDefinitionLoadsAndEverythingItNamesExists)
{
    ProgramServices services;
    services.Register();
    const auto all = Catalogue();
    EXPECT_EQ(all.size(), 112u) << "with 20002 and the four named dialogs, 117";
    HMODULE hModule = GetModuleHandleA(nullptr);
    int nTemplates = 0;
    for (const auto& d : all) {
        SCOPED_TRACE(d.second);
        std::istringstream lines(Printed(d.first, d.second));
        std::string word;
        while (lines >> word) {
            if (word != "DLGRES" && word != "SOFTDLG" && word != "PROPSHEET")
                continue;
            unsigned id = 0;
            lines >> id;
            SCOPED_TRACE(word + " " + std::to_string(id));
            if (word == "DLGRES") {
                ++nTemplates;
                EXPECT_NE(FindResourceA(hModule, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)), nullptr);  // RT_DIALOG
            } else if (word == "SOFTDLG" && (id == 14004 || id == 14005)) {
                EXPECT_EQ(FindResourceA(hModule, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)), nullptr);
            } else {
                EXPECT_NE(FindResourceA(hModule, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)), nullptr);  // RT_RCDATA
            }
        }
    }
    EXPECT_EQ(nTemplates, 41) << "one template for each numeric dialog definition";
    services.Unregister();
}

// The block editor chooses the record from the block type; each record
// names the sheet of its type.
TEST(QvCatalogueTest, EveryBlockRecordNamesItsSheet)
{
    ProgramServices services;
    services.Register();
    const struct {
        WORD rec, sheet;
    } pairs[] = {
        {23001, 19110}, {23002, 19101}, {23003, 19111}, {23004, 19108}, {23005, 19109}, {23006, 19112},
        {23007, 19102}, {23008, 19104}, {23009, 19106}, {23010, 19103}, {23011, 19107}, {23012, 19105},
        {23013, 19123}, {23014, 19113}, {23015, 19114}, {23016, 19115}, {23017, 19116}, {23018, 19117},
        {23019, 19118}, {23020, 19119}, {23021, 19120}, {23022, 19121}, {23023, 19122}, {23025, 19124},
        {23026, 19125},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.rec);
        const std::string printed = Printed(Rec, p.rec);
        EXPECT_NE(printed.find("PROPSHEET " + std::to_string(p.sheet) + "\n"), std::string::npos) << printed;
    }
    services.Unregister();
}

}  // namespace
