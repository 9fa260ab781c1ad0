#include <gtest/gtest.h>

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

class ProgramServices : public QvAppServices {
public:
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    void UpdateCommands() override {}
    HINSTANCE GetQvbmpInstance() override { return nullptr; }
};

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

}  // namespace
