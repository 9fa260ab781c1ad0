// The palette window's panes: groups bound to a program, the palette
// manager's tabs and block list, group clicks, icon hints and the outline
// of a dragged palette block.
#include <owl/list.h>

#include "canvas/bands.h"
#include "editor/divider.h"
#include "editorfixture.h"
#include "objects/icons.h"
#include "objects/pblock.h"
#include "qvintabw.h"

namespace {

// Each test starts with a palette manager, one program with its main page open, and the palette
// window. The helpers read the manager's tab and list controls back through window messages, so
// the tests compare what those controls really hold with the groups and icons of the model.
class PaletteTest : public EditorTest {
protected:
    // The order matters: the manager exists before the palette window opens, and the page is
    // activated first so that there is an active program for the new palette to be bound to.
    void SetUp() override
    {
        EditorTest::SetUp();
        frame->paletteManager.CreatePalette();
        program = NewProgram();
        page = frame->OpenPage(program, MainPage(program));
        // The activation is sent by hand; lParam names the window being activated, and the zero
        // wParam says that no other one is losing activation.
        page->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(page->GetHandle()));
        palette = frame->OpenPalette();
    }

    // The cast is unchecked and the pointer is dereferenced, so this and the two readers built on
    // it may be used only while the manager window exists. After DestroyPalette the frame returns
    // null here.
    QvInTabWnd& Tabs() { return *static_cast<QvInTabWnd*>(frame->mainFrame.GetPaletteWnd()); }
    // Returns the tab labels from left to right. The buffer is zeroed for each tab and holds 63
    // characters and the terminator.
    std::vector<std::string> TabNames()
    {
        std::vector<std::string> names;
        HWND hTab = Tabs().m_pTabCtrl->m_hWnd;
        const int count = static_cast<int>(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = {};
            TCITEMA tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = text;
            tab.cchTextMax = sizeof text;
            ::SendMessageA(hTab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&tab));
            names.push_back(text);
        }
        return names;
    }
    // One row of the block list. Equality includes the data value, so two icons with the same name
    // and image still differ. PrintTo leaves the data out, so a mismatch in data alone shows up as
    // two entries that read the same.
    struct Entry {
        std::string name;
        int image;
        LPARAM data;
        bool operator==(const Entry& o) const { return name == o.name && image == o.image && data == o.data; }
        friend void PrintTo(const Entry& e, std::ostream* os) { *os << e.name << " image " << e.image; }
    };
    // Reads the rows in display order, asking for text, image and data together so that one
    // comparison covers all three.
    std::vector<Entry> ListEntries()
    {
        std::vector<Entry> entries;
        HWND hList = Tabs().m_pListCtrl->m_hWnd;
        const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = {};
            LVITEMA item = {};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            // The list control takes the row number from the structure, while the tab control
            // above takes its index from wParam.
            item.iItem = i;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            entries.push_back({text, item.iImage, item.lParam});
        }
        return entries;
    }
    // What the palette manager should list for a group: each icon, in the
    // group's order, with the image of its type.
    static std::vector<Entry> ExpectedEntries(GroupIcon& group)
    {
        std::vector<Entry> entries;
        // The iterator tests true while it stands on an element, and it++ hands back that element
        // before moving on. An empty group therefore gives an empty vector.
        for (ListIterator it(group.GetIcons()); it;) {
            auto& icon = static_cast<PowerBlockIcon&>(it++);
            // The icon's own address is the expected row data, which ties a list row to one
            // particular icon and not merely to one of the same name.
            entries.push_back({icon.GetName(), BlockImageIndex(icon.GetInfo()->BlockType),
                               reinterpret_cast<LPARAM>(&icon)});
        }
        return entries;
    }
    // Compares the whole name, trailing blank included, because "System" and "System " are two
    // different groups. Returns null when no group matches.
    GroupIcon* GroupNamed(const char* name)
    {
        for (ListIterator it(frame->GetBlockPalette().GetGroups()); it;) {
            auto& group = static_cast<GroupIcon&>(it++);
            if (std::string(group.GetName()) == name)
                return &group;
        }
        return nullptr;
    }

    Program* program = nullptr;
    EditMDI* page = nullptr;
    PaletteMDI* palette = nullptr;
};

TEST_F(PaletteTest, TheStandardGroupsEndWithTheProgramGroups)
{
    std::vector<std::string> names;
    // The list walks last group first.
    for (ListIterator it(frame->GetBlockPalette().GetGroups()); it;)
        names.insert(names.begin(), static_cast<GroupIcon&>(it++).GetName());
    // Inserting each name at the front turns the last-first walk back into table order.
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Basic", "System ", "Custom", "SuperBlocks",
                                                "Verification Blocks"}));
    // These three stand in the palette without icons of their own, yet they are shown. Selecting
    // one displays the matching group of the bound program instead.
    for (const char* name : {"Custom", "SuperBlocks", "Verification Blocks"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(GroupNamed(name), nullptr);
        EXPECT_TRUE(GroupNamed(name)->GetIcons().isEmpty());
        EXPECT_TRUE(GroupNamed(name)->isShown());
    }
}

// Two choices meet here: binding picks the third group, then filling the manager selects its first
// tab, which makes "Basic" current. The walk at index 2 only identifies which group the third one
// is.
TEST_F(PaletteTest, BindingAProgramMakesTheThirdGroupCurrentAndFillsTheManager)
{
    GroupPaletteChild* groups = palette->GetGroupPane();
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(groups->GetCurrentGroup(), nullptr);
    // The frame bound the palette to the active program when it opened it.
    palette->SetProgram(program);
    EXPECT_STREQ(groups->GetCurrentGroup()->GetName(), "Basic") << "the manager's first tab";
    // The group pane's walk meets the palette's groups in table order.
    std::vector<std::string> walk;
    for (ListIterator it(groups->GetGroups()); it;)
        walk.push_back(static_cast<GroupIcon&>(it++).GetName());
    // The check has to be fatal, since walk[2] is read straight after it.
    ASSERT_GE(walk.size(), 4u);
    EXPECT_EQ(walk[2], "System ");

    // Every shown group is a tab; the first is chosen and its blocks listed.
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Basic", "System ", "Custom", "SuperBlocks",
                                                     "Verification Blocks"}));
    // The palette has six groups but the manager five tabs: "System" without the blank is left
    // out, so index 0 is "Basic".
    EXPECT_EQ(Tabs().GetCurTab(), 0);
    GroupIcon* basic = GroupNamed("Basic");
    ASSERT_NE(basic, nullptr);
    const std::vector<Entry> expected = ExpectedEntries(*basic);
    // Without this, an empty group and an empty list would compare equal and the next check would
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ListEntries(), expected);
    // Addresses are compared, not contents: the block pane must use the group's own icon list.
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), &basic->GetIcons());
}

TEST_F(PaletteTest, SetGroupsChoosesTheThirdGroup)
{
    GroupPaletteChild* groups = palette->GetGroupPane();
    // Without the palette manager's tab change the third group stays.
    frame->paletteManager.DestroyPalette();
    // Calls the group pane directly, past SetProgram, so that nothing but the pane's own choice is
    // at work.
    groups->SetGroups(frame->GetBlockPalette().GetGroups(), &program->GetImportedGroups());
    ASSERT_NE(groups->GetCurrentGroup(), nullptr);
    EXPECT_STREQ(groups->GetCurrentGroup()->GetName(), "System ");
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), &groups->GetCurrentGroup()->GetIcons());
}

TEST_F(PaletteTest, ChoosingATabListsItsBlocksWithTheirImages)
{
    // "Basic" is already the current group, so "System " comes first; each pass then makes a real
    // change of tab.
    for (const char* name : {"System ", "Basic"}) {
        SCOPED_TRACE(name);
        GroupIcon* group = GroupNamed(name);
        ASSERT_NE(group, nullptr);
        palette->SelectGroup(group);
        EXPECT_EQ(ListEntries(), ExpectedEntries(*group));
    }
    // While the palette is hidden the manager is left alone.
    frame->paletteManager.DestroyPalette();
    // From here on ListEntries cannot be used, as it needs the manager window. Only the block pane
    // is checked.
    ASSERT_EQ(frame->mainFrame.GetPaletteWnd(), nullptr);
    palette->SelectGroup(GroupNamed("Basic"));
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), &GroupNamed("Basic")->GetIcons());
}

TEST_F(PaletteTest, TheProgramGroupsShowTheProgramsOwn)
{
    // A row holds the group to select, the three marker values expected afterwards, and the group
    // whose icons the block pane must show. For "SuperBlocks" that is custom 0, page group 1,
    // imported 0 and the program's superblock group, not the empty palette group of that name.
    struct Case {
        const char* group;
        int custom, pageGroup, imported;
        GroupIcon* shown;
    };
    const Case cases[] = {
        {"Custom", 1, 0, 0, program->GetCustomGroup()},
        {"SuperBlocks", 0, 1, 0, program->GetSuperBlockGroup()},
        {"Verification Blocks", 0, 2, 0, program->GetVerifyBlockGroup()},
        {"Basic", 0, 0, 0, GroupNamed("Basic")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        palette->SelectGroup(GroupNamed(c.group));
        EXPECT_EQ(palette->GetCustomMarker(), c.custom);
        EXPECT_EQ(palette->GetPageGroupMarker(), c.pageGroup);
        EXPECT_EQ(palette->GetImportedMarker(), c.imported);
        EXPECT_EQ(palette->GetBlockPane()->GetItems(), c.shown != nullptr ? &c.shown->GetIcons() : nullptr);
    }
    // A library's group is shown as it is, with the imported marker.
    IconInfoTable entry = {};
    entry.Name = entry.Title = entry.Code = "LIB.RLL";
    entry.Bitmap = "RLL";
    GroupIcon library(&entry);
    palette->SelectGroup(&library);
    EXPECT_EQ(palette->GetImportedMarker(), 3);
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), &library.GetIcons());
    // Moves the block pane off the local library group, whose icon list ends with this test body
    // while the palette window is still open.
    palette->SelectGroup(GroupNamed("Basic"));
    // Bound again, the palette offers the program's imported applications
    // as the last tab.
    program->AddImportedApplication("LIB");
    ASSERT_FALSE(program->GetImportedGroups().isEmpty());
    // Adding the application is followed by a new binding, because it is the binding that fills
    // the tabs again.
    palette->SetProgram(program);
    EXPECT_EQ(TabNames().back(), "Imported Applications");
}

TEST_F(PaletteTest, ALeftClickOnAGroupShowsIt)
{
    palette->SetProgram(program);
    GroupPaletteChild* groups = palette->GetGroupPane();
    GroupIcon* system = GroupNamed("System ");
    DisplayObject* display = groups->FindDisplay(system, ID_POWERBLOCKGROUPICONOBJECT);
    ASSERT_NE(display, nullptr);
    // An icon lays itself out when it is first drawn.
    ::RedrawWindow(groups->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The rectangle is in canvas coordinates and is meaningful only after the drawing forced
    // above; the next check stops the test if it is still empty.
    const RECT r = static_cast<IconObject*>(display)->GetBitmapRect();
    ASSERT_LT(r.left, r.right);
    // Mouse messages carry device coordinates, so the centre is converted first. A bitmap from 10
    // to 42 would be clicked at canvas x 26.
    const POINT at = groups->CanvasToDevice(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // A right click changes nothing.
    groups->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    groups->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // "Basic" is what the binding left current, so this shows that neither right button message
    // selected the group under the pointer.
    EXPECT_STREQ(groups->GetCurrentGroup()->GetName(), "Basic");
    groups->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    groups->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(groups->GetCurrentGroup(), system);
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), &system->GetIcons());
    // The click reaches further than the palette window: the manager's list has to follow the new
    // group too.
    EXPECT_EQ(ListEntries(), ExpectedEntries(*system));
}

TEST_F(PaletteTest, IconDisplaysAndTheirHints)
{
    palette->SetProgram(program);
    PowerBlockPaletteChild* blocks = palette->GetBlockPane();
    GroupIcon* basic = GroupNamed("Basic");
    // Takes the first icon of "Basic" and so relies on that group having at least one.
    auto& icon = static_cast<PowerBlockIcon&>(*basic->GetIcons().peekHead());
    DisplayObject* block = blocks->FindDisplay(&icon, ID_POWERBLOCKICONOBJECT);
    DisplayObject* group = palette->GetGroupPane()->FindDisplay(basic, ID_POWERBLOCKGROUPICONOBJECT);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(group, nullptr);
    struct Case {
        DisplayObject* display;
        int isA;
        std::string hover, drag, selected;
    };
    // The two kinds differ in dragging: a block offers a drag hint and a selected hint that
    // explains the drag, while a group has an empty drag hint and repeats its name when selected.
    const Case cases[] = {
        {block, 307, icon.GetName(), "Dragging new Block...", "Drag new Block to the desired location in the workspace."},
        {group, 306, "Basic", "", "Basic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isA);
        EXPECT_EQ(c.display->isA(), c.isA);
        EXPECT_EQ(c.display->hoverHint(), c.hover);
        EXPECT_EQ(c.display->dragHint(), c.drag);
        EXPECT_EQ(c.display->selectedHint(), c.selected);
    }
    char className[32] = {};
    ::GetClassNameA(blocks->GetHandle(), className, sizeof className);
    EXPECT_STREQ(className, "PBPALETTE");
    ::GetClassNameA(palette->GetGroupPane()->GetHandle(), className, sizeof className);
    EXPECT_STREQ(className, "GROUPPALETTE");
}

TEST_F(PaletteTest, TheBlockPaneOutlinesADraggedPaletteBlockAtItsGrip)
{
    palette->SetProgram(program);
    PowerBlockPaletteChild* blocks = palette->GetBlockPane();
    GroupIcon* basic = GroupNamed("Basic");
    auto& icon = static_cast<PowerBlockIcon&>(*basic->GetIcons().peekHead());
    DisplayObject* display = blocks->FindDisplay(&icon, ID_POWERBLOCKICONOBJECT);
    ASSERT_NE(display, nullptr);
    const RECT outline = display->outlineRect();
    DragContext context;
    context.dragged = display;
    context.source = blocks;
    // The drag begins 5 right of and 3 below the outline's corner. The outline must keep that
    // offset from the pointer wherever it goes.
    context.start = {outline.left + 5, outline.top + 3};
    // Both panes turn the drop down, but differently: the block pane knows its own kind of block
    // and refuses it, while the group pane is no target at all.
    EXPECT_EQ(blocks->QueryDrop(context, 0, 0), DROP_REFUSED);
    EXPECT_EQ(palette->GetGroupPane()->QueryDrop(context, 0, 0), DROP_NO_TARGET);

    BandList& bands = GetBandList();
    blocks->Outline(context, bands, 40, 30);
    ASSERT_EQ(bands.GetCanvas(), blocks);
    EXPECT_TRUE(bands.IsShown());
    EXPECT_EQ(bands.GetCount(), 1);
    const POINT grip = blocks->DeviceToCanvas(POINT{40, 30});
    // The anchor is the pointer's canvas position less the grip offset: a pointer at canvas (40,
    // 30) puts the corner at (35, 27).
    EXPECT_EQ(bands.GetAnchor().x, grip.x - 5);
    EXPECT_EQ(bands.GetAnchor().y, grip.y - 3);
    // Over the same pane the outline moves.
    blocks->Outline(context, bands, 50, 36);
    EXPECT_EQ(bands.GetCount(), 1);
    // The pointer moved by 10 and 6, so the offsets from the first grip become -5 + 10 = 5 and -3
    // + 6 = 3. The count stays at one because the old band is moved, not joined by a second.
    EXPECT_EQ(bands.GetAnchor().x, grip.x + 5);
    EXPECT_EQ(bands.GetAnchor().y, grip.y + 3);
    // The band list outlives the call to Outline, so it is emptied before the next case, which
    // expects it to have no canvas.
    bands.Clear();

    // Anything else dragged over it is reported.
    Page* main = MainPage(program);
    PowerBlock* rotary = main->FindPowerBlock("Rotary");
    ASSERT_NE(rotary, nullptr);
    // A display of a block on the program's page, not of a palette icon, which makes it a kind of
    // object the block pane does not outline.
    PowerBlockObject other(blocks, rotary, RECT{0, 0, 10, 10});
    context.dragged = &other;
    EXPECT_EQ(blocks->QueryDrop(context, 0, 0), DROP_NO_TARGET);
    driver.Clear();
    // The answer must be waiting before Outline is called, since the message box opens inside that
    // call.
    driver.Answer(IDOK);
    blocks->Outline(context, bands, 40, 30);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Unsupported dragging operation.");
    EXPECT_EQ(bands.GetCanvas(), nullptr);
}

}  // namespace

namespace {

TEST_F(PaletteTest, ThePaletteWindowIsMadeOfItsLayoutsPanes)
{
    // One pane for each entry, in the table's order.
    std::vector<int> types;
    for (ChildWindow* pane : palette->GetPanes())
        types.push_back(pane->GetLayoutEntry().id);
    EXPECT_EQ(types, (std::vector<int>{PANE_GROUP_LIST, PANE_BLOCK_LIST, PANE_VERT_SCROLL, PANE_DIVIDER}));
    // Looking a pane up by its type must give the same object as the palette's own getter.
    EXPECT_EQ(palette->FindPane<GroupPaletteChild>(), palette->GetGroupPane());
    EXPECT_EQ(palette->FindPane<PowerBlockPaletteChild>(), palette->GetBlockPane());
    // The scroll bar drives the block pane.
    EXPECT_NE(palette->GetBlockPane()->GetScrollBarPane(false), nullptr);
    EXPECT_EQ(palette->GetGroupPane()->GetScrollBarPane(false), nullptr);
    EXPECT_EQ(palette->SendMessage(UM_QUERYDC), QUERYDC_PROGRAM_WINDOW);
}

TEST_F(PaletteTest, ReloadingTheManagerKeepsTheChosenTab)
{
    palette->SetProgram(program);
    // Drops what the binding logged, so that only the reload's messages are compared below.
    frame->messages.clear();
    // Index 1 is "System ", the tab after "Basic".
    palette->ReloadPaletteManager(1);
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Basic", "System ", "Custom", "SuperBlocks",
                                                     "Verification Blocks"}));
    EXPECT_EQ(Tabs().GetCurTab(), 1);
    // Exactly one message is allowed: the reload must not report the first tab on its way to the
    // chosen one.
    EXPECT_EQ(frame->messages, std::vector<std::string>{"tab System "});
    EXPECT_EQ(ListEntries(), ExpectedEntries(*GroupNamed("System ")));
    // Refilled, the first tab is chosen again.
    palette->RefillPaletteManager();
    EXPECT_EQ(Tabs().GetCurTab(), 0);
    EXPECT_EQ(ListEntries(), ExpectedEntries(*GroupNamed("Basic")));
}

}  // namespace
