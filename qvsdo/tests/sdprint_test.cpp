#include <gtest/gtest.h>
#include <qvtest/appservices.h>

#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "qvappsrv.h"
#include "qvsdodef.h"
#include "qvsoftobj.h"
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
// beside it as .actual for review.
TEST(QvSdPrintTest, EveryDefinitionPrintsAsReviewed)
{
    ProgramServices services;
    QvSoftObj::SetWinApp(&services);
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
            std::ofstream(path + ".actual", std::ios::binary) << printed;
            ADD_FAILURE() << "printout differs from " << path << ":\n" << printed;
        }
    }
    QvSoftObj::SetWinApp(nullptr);
}

// The broken sheet is kept as it is: its first SOFTDLG swallows the next
// token as its help id, and the page id that follows is no statement.
TEST(QvSdPrintDeathTest, TheBrokenSheetCannotBeRead)
{
    ProgramServices services;
    QvSoftObj::SetWinApp(&services);
    EXPECT_DEATH(QvSoftPropSheetDef::LoadDef(20002), "wToken==0x3201");
    QvSoftObj::SetWinApp(nullptr);
}

}  // namespace
