// The command states: the table's rules over the session's conditions, and
// the menus that show them, read back with GetMenuState.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "qvcmdint.h"
#include "session/qvmenu.h"

namespace {

// Hands the handler whatever a test has stored in c. Update asks for the conditions through this
// interface, so c must be filled before Update is called.
class Conditions : public QvCommandConditionServices {
public:
    void GetCommandConditions(QvCommandConditions& r) override { r = c; }
    QvCommandConditions c;
};

// Asks about each ID in the handler's own table, so the comparison catches a command that is
// enabled by mistake as well as one that is missing.
std::set<WORD> EnabledOf(QvCommandHandler& handler)
{
    std::set<WORD> enabled;
    for (int i = 0; i < QvCommandHandler::s_commandCount; ++i)
        if (handler.IsEnabled(QvCommandHandler::s_commandIds[i]))
            enabled.insert(QvCommandHandler::s_commandIds[i]);
    return enabled;
}

// Enabled in each row below whose first field is true; such rows can only add to this set. 4162
// and 4233 are in it too, and they alone remain without a page window.
const std::set<WORD> kAlways = {4132, 4131, 101,  4232, 4136, 4135, 51,   4178, 4145, 4146, 4162, 4233, 4142,
                                4143, 4165, 4144, 4130, 4221, 4237, 4238, 4239, 4240, 4241, 4242, 4243, 4244,
                                4245, 4246};

// The base comes in by value, so kAlways itself is never changed from one row to the next.
std::set<WORD> With(std::set<WORD> base, std::initializer_list<WORD> more)
{
    base.insert(more);
    return base;
}

TEST(CommandStates, RulesAsTable)
{
    // The conditions are filled by position, so reordering the fields of QvCommandConditions would
    // silently change the rows. The second value picks the kind of selection and the third its
    // count: {true, 1, 2} is two blocks and lacks 4150 and 4202, which {true, 1, 1} adds.
    struct Row {
        const char* name;
        QvCommandConditions c;
        std::set<WORD> enabled;
    } rows[] = {
        {"no page window", {false, 0, 0, false, false, false, true, false, false, false}, {4162, 4233}},
        {"application, nothing selected", {true, 0, 0}, kAlways},
        {"two blocks", {true, 1, 2}, With(kAlways, {4138, 4139, 4141})},
        {"one block", {true, 1, 1}, With(kAlways, {4138, 4139, 4141, 4150, 4202})},
        {"goto selected last", {true, 3, 2}, With(kAlways, {4141, 4154, 4174})},
        {"one note", {true, 2, 1}, With(kAlways, {4138, 4139, 4141, 4222, 4249})},
        {"two notes", {true, 2, 2}, With(kAlways, {4138, 4139, 4141, 4222})},
        {"editing a note, clip empty", {true, 0, 0, false, false, false, false, true}, With(kAlways, {4140})},
        {"blocks clipped", {true, 0, 0, false, false, false, true, false}, With(kAlways, {4140})},
        {"complete", {true, 0, 0, true, false}, With(kAlways, {4203})},
        {"complete and exported", {true, 0, 0, true, true}, With(kAlways, {4229})},
        {"with imports", {true, 0, 0, false, false, true}, With(kAlways, {4228})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new handler for each row keeps the states of the row before from leaking into this
        // one.
        QvCommandHandler handler;
        Conditions conditions;
        conditions.c = row.c;
        handler.Update(conditions);
        EXPECT_EQ(EnabledOf(handler), row.enabled);
        // No row turns the palette or full screen on, so no command may carry a check mark.
        for (int i = 0; i < QvCommandHandler::s_commandCount; ++i)
            EXPECT_EQ(handler.IsChecked(QvCommandHandler::s_commandIds[i]), 0);
    }
}

TEST(CommandStates, PaletteAndFullScreenAreChecked)
{
    QvCommandHandler handler;
    Conditions conditions;
    conditions.c.bPalette = true;
    conditions.c.bFullScreen = true;
    handler.Update(conditions);
    EXPECT_EQ(handler.IsChecked(4162), 1);
    EXPECT_EQ(handler.IsChecked(4233), 1);
    EXPECT_EQ(handler.IsEnabled(4162), 1);
    EXPECT_EQ(handler.IsEnabled(9999), 0);
}

TEST(Menus, MainMenuShowsTheTable)
{
    QvCommandHandler handler;
    // The menus find their handler through this static pointer. The test's handler is a local, so
    // the old pointer must be put back before it goes out of scope.
    QvCommandHandler* previous = QvCmdInterface::m_pCmdHandler;
    QvCmdInterface::m_pCmdHandler = &handler;
    Conditions conditions;
    // Two blocks with the palette shown: 4150 needs exactly one block and is grayed, while 4162 is
    // checked.
    conditions.c = {true, 1, 2, false, false, false, false, false, true, false};
    handler.Update(conditions);
    HMENU hBar = CreateMenu();
    for (WORD id : QvMainMenu::s_menuIds)
        AppendMenuA(hBar, MF_STRING, id, "item");
    {
        QvMainMenu menu;
        menu.Attach(hBar);
        menu.Update();
        for (WORD id : QvMainMenu::s_menuIds) {
            SCOPED_TRACE(id);
            const UINT state = GetMenuState(hBar, id, MF_BYCOMMAND);
            EXPECT_EQ((state & MF_GRAYED) == 0, handler.IsEnabled(id) == 1);
            EXPECT_EQ((state & MF_CHECKED) != 0, handler.IsChecked(id) == 1);
        }
        EXPECT_EQ(GetMenuState(hBar, 4162, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        EXPECT_EQ(GetMenuState(hBar, 4150, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
        // The bar stays the frame's.
        menu.Detach();
    }
    // The wrapper has been destroyed by now, so this proves that Detach kept the bar out of its
    // destructor. No window owns the bar, so the test destroys it.
    EXPECT_TRUE(IsMenu(hBar));
    DestroyMenu(hBar);
    QvCmdInterface::m_pCmdHandler = previous;
}

TEST(Menus, PageMenuKeepsCreateTextNoteEnabled)
{
    QvCommandHandler handler;
    QvCommandHandler* previous = QvCmdInterface::m_pCmdHandler;
    QvCmdInterface::m_pCmdHandler = &handler;
    Conditions conditions;
    handler.Update(conditions);
    QvUserAppCtxtMenu menu;
    menu.CreatePopup();
    menu.Build();
    menu.Update();
    EXPECT_EQ(GetMenuItemCount(menu.GetHandle()), 10);
    // 4130, 4142, 4143 and 4165 are in kAlways yet gray below, so the default conditions mean no
    // page window. 4221 must stay enabled even then. GetMenuState returns all bits set for a
    // missing item, so this also proves the item is there.
    EXPECT_EQ(GetMenuState(menu.GetHandle(), 4221, MF_BYCOMMAND) & MF_GRAYED, 0u);
    for (WORD id : {4130, 4140, 4142, 4143, 4165, 4249})
        EXPECT_EQ(GetMenuState(menu.GetHandle(), id, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    QvCmdInterface::m_pCmdHandler = previous;
}

}  // namespace
