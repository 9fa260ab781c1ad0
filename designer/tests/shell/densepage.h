// The shell's measuring programs' rig: the designer started offline with the
// simple routes and every box answered, and a new program whose page holds
// 300 blocks of a type with two exits or more in rows of 20, each linked to
// the next by its first connector and to the block of the next row by its
// second, until there are 400 lines.
#pragma once

#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

// The number of lines made; -1 when the palette has no such block type.
inline int BuildDensePage(UIApp& app, Page& page)
{
    PowerBlockIcon* pIcon = nullptr;
    ForEachIn<GroupIcon>(app.GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            if (pIcon == nullptr && icon.GetInfo()->BlockType > 0 && icon.GetInfo()->ExitCount >= 2)
                pIcon = &icon;
        });
    });
    if (pIcon == nullptr)
        return -1;
    std::vector<PowerBlock*> blocks;
    for (int i = 0; i < 300; ++i) {
        int error = 0;
        auto* pBlock = new PowerBlock(&page, ("B" + std::to_string(i)).c_str(), pIcon->GetInfo(), pIcon,
                                      600 + (i % 20) * 230, 40 + (i / 20) * 150, &error, 0, 0, nullptr);
        page.AddPowerBlock(pBlock);
        blocks.push_back(pBlock);
    }
    int gotos = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < blocks.size() && gotos < 400; ++i) {
            Array& connectors = blocks[i]->GetGotoBlocks();
            if (connectors.getItemsInContainer() <= pass)
                continue;
            const char* output = static_cast<GotoBlock&>(connectors[pass]).GetOutputName();
            if (blocks[i]->Connect(blocks[(i + (pass == 0 ? 1 : 21)) % blocks.size()], output, false) != nullptr)
                ++gotos;
        }
    return gotos;
}

class DensePageRun {
public:
    DensePageRun()
    {
        // The simple routes, as the editor's own measuring program has them.
        run.app->SetOption(UIOPT_SMART_ROUTING, false);
        Frame().NewLocalProgram();
        editor = Frame().GetPageWindows().at(0)->FindPane<EditChild>();
        gotos = BuildDensePage(*run.app, *editor->GetPage());
    }
    ~DensePageRun()
    {
        editor->GetProgram()->ClearModified();
        driver.Answer(IDNO);
        run.Exit();
    }
    UIMDIFrame& Frame() { return *run.Frame(); }

    TempFolderScope folder;
    OptionsFileScope options;
    // Any box is answered, so that nothing waits for a person.
    qvtest::DialogDriver driver;
    ShellRun run;
    EditChild* editor = nullptr;
    int gotos = -1;  // -1 when the page could not be made
};
