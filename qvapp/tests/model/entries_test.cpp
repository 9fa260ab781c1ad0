// Block fields through the entry control: value forms by field kind, the
// radio rule, verification and its messages, defaults, completeness, exits
// and change tables.
#include <qvedit/fieldrow.h>
#include <qvtest/dialogdriver.h>

#include <cstring>
#include <vector>

#include "blocktest.h"
#include "model/alloc.h"
#include "model/handles.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;
using modeltest::MessageSink;
using qvtest::DialogDriver;

// Adds nothing to the block fixture; MakeBlock, Bind, Text and Number used below are inherited.
// The derived class gives these tests their own suite name.
class EntryTest : public modeltest::BlockTest {};

// One field of each kind, in the library layout.
VerifyField kKinds[] = {
    Field("Check", 1, 1, 2, 0).Base(3),
    Field("Choice", 2, 1, 2, 980).Choices(-3).Base(1).Names("A|B|C"),
    Field("Counted", 2, 1, 2, 982).Choices(4).Base(2),
    Field("Number", 3, 3, 3, 80).Accepts(Types(1, 5)),
    Field("Const", 3, 1, 6, 98).Size(10),
    Field("Ref", 3, 2, 3, 116).Accepts(Types(1, 5)),
    Field("List", 5, 1, 6, 134).Set(7),
    Field("Next", 3, 2, 3, 152).Accepts(Type(34)).NewNameOk().Exit("Next"),
    VerifyField{},
};

// The numbers passed as field are positions in kKinds: 0 is the check box, 1 and 2 the two radio
// groups. Moving a row there means changing the numbers in these tests.
TEST_F(EntryTest, CheckBoxesAndRadioGroups)
{
    PowerBlockData* b = MakeBlock("B", 400);
    EntryControl c = Bind(b, kKinds);
    ASSERT_EQ(SetEntryValue(&c, 0, {1, nullptr}), 1);
    EXPECT_EQ(*FieldWord(b, kKinds[0]), 3) << "a ticked box stores its base";
    EXPECT_EQ(Number(c, 0), 3);
    // An unticked box stores 0 whatever its base, so a base of 0 could not be told from unticked.
    SetEntryValue(&c, 0, {0, nullptr});
    EXPECT_EQ(Number(c, 0), 0);

    // Negative count: stored from 0; a negative word reads as the first choice.
    SetEntryValue(&c, 1, {2, nullptr});
    // Choices are counted from 1 by the caller and from 0 in the block, so choice 2 is stored as 1
    // and reads back as 2.
    EXPECT_EQ(*FieldWord(b, kKinds[1]), 1);
    EXPECT_EQ(Number(c, 1), 2);
    *FieldWord(b, kKinds[1]) = -1;
    EXPECT_EQ(Number(c, 1), 1);

    // Positive count: shifted by the base.
    SetEntryValue(&c, 2, {4, nullptr});
    // Choice 4 less the base 2, less 1 for counting from 0, is 1. Reading adds both back.
    EXPECT_EQ(*FieldWord(b, kKinds[2]), 1);
    EXPECT_EQ(Number(c, 2), 4);
    EXPECT_EQ(Text(c, 2), "4");
    // A radio group also takes its choice as a text, which is read as a number.
    EXPECT_EQ(SetEntryText(&c, 1, "3"), 1);
    EXPECT_EQ(Number(c, 1), 3);
}

TEST_F(EntryTest, EntryValueForms)
{
    PowerBlockData* b = MakeBlock("B", 400);
    EntryControl c = Bind(b, kKinds);

    // A quoted text is a constant of the field's type.
    ASSERT_EQ(SetEntryText(&c, 3, "'12"), 1);
    // The slot is part of the block and is changed in place, so this pointer stays good through
    // the later SetEntryText calls.
    SymbolRef* slot = FieldSlot(b, kKinds[3]);
    EXPECT_EQ(slot->SymbolPtr, 0u);
    // The constant takes type 3 from the field, although 12 would also fit the smaller type 2.
    // Code that reads the slot can rely on four bytes.
    EXPECT_EQ(slot->ConstType, 3);
    int32_t value = 0;
    std::memcpy(&value, SlotConstant(slot), 4);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(Text(c, 3), "'12");

    // A name that names nothing is kept as typed; the slot stays unconnected.
    ASSERT_EQ(SetEntryText(&c, 3, "Count"), 1);
    EXPECT_EQ(slot->SymbolPtr, 0u);
    // A kept name is neither a symbol nor a constant. Both marks must be empty, so that readers
    // fall through to the kept text.
    EXPECT_EQ(slot->ConstType, 0);
    EXPECT_STREQ(SlotKeptText(slot), "Count");
    EXPECT_EQ(Text(c, 3), "Count");

    // Once the name exists it is a counted reference; replacing it gives the
    // reference back.
    Symbol* count = Add("Count");
    // The same text as before now resolves, because the name is looked up again when the entry is
    // set.
    ASSERT_EQ(SetEntryText(&c, 3, "Count"), 1);
    EXPECT_EQ(SlotSymbol(slot), count);
    EXPECT_EQ(count->RefCnt, 1);
    EXPECT_EQ(Text(c, 3), "Count");
    ASSERT_EQ(SetEntryText(&c, 3, "'5"), 1);
    EXPECT_EQ(count->RefCnt, 0);

    // Constant-only fields convert every text; a refused text changes nothing.
    ASSERT_EQ(SetEntryText(&c, 4, "abc"), 1);
    EXPECT_EQ(Text(c, 4), "'abc");
    // Nineteen characters against a size of 10. The value is checked before the old one is given
    // up, so 'abc remains.
    EXPECT_EQ(SetEntryText(&c, 4, "far too long for it"), 0);
    EXPECT_EQ(Text(c, 4), "'abc");

    // A reference-or-text field keeps a quoted text as text.
    ASSERT_EQ(SetEntryText(&c, 5, "'7"), 1);
    EXPECT_STREQ(SlotKeptText(FieldSlot(b, kKinds[5])), "'7");

    // A list keeps at most 47 characters.
    const std::string longText(60, 'x');
    ASSERT_EQ(SetEntryText(&c, 6, longText.c_str()), 1);
    // The 60 characters are cut without an error, in contrast to the constant field, which refuses
    // a text that is too long.
    EXPECT_EQ(Text(c, 6), std::string(47, 'x'));

    // Bad indexes and names.
    EXPECT_EQ(SetEntryText(&c, -1, "x"), 0);
    // Index 8 is the empty row that ends kKinds; it must not be taken for a field.
    EXPECT_EQ(SetEntryText(&c, 8, "x"), 0);
    EXPECT_EQ(SetEntryValueByName(&c, "Nothing", {0, "x"}), 0);
    EXPECT_EQ(GetEntryValueByName(&c, "Nothing", nullptr), nullptr);
    EXPECT_EQ(SetEntryValue(&c, 3, {0, nullptr}), 0) << "an entry needs a text";

    ReleasePowerBlock(b, m_pProgram);
}

// A sheet keeps a reference-or-text field's value in the field's own type:
// a voice item's number as the text it holds, a number as a number. Each
// reads back as what it holds, as the printed block settings show it.
TEST_F(EntryTest, AReferenceOrTextFieldReadsTheConstantASheetKeptInItsType)
{
    const VerifyField table[] = {
        Field("Voice", 3, 2, 35, 0).Accepts(Type(35)),
        Field("Ref", 3, 2, 3, 18).Accepts(Types(1, 5)),
        VerifyField{},
    };
    // Row is the position in the table above, and bytes is the exact content of the constant's
    // buffer. The 12345 case has no zero byte, so reading has to stop at the end of the buffer.
    // The number shows the apostrophe of a typed constant, while the voice item shows its bare
    // text.
    const struct {
        const char* what;
        int row;
        int type;
        std::vector<char> bytes;
        const char* text;
    } cases[] = {
        {"a voice item's number", 0, 35, {'1', 0, 0, 0, 0}, "1"},
        {"the widest voice item", 0, 35, {'3', '0', '0', '0', 0}, "3000"},
        {"a text filling its type's whole buffer", 0, 35, {'1', '2', '3', '4', '5'}, "12345"},
        {"a number", 1, 3, {12, 0, 0, 0}, "'12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PowerBlockData* b = MakeBlock("B", 400);
        EntryControl control = Bind(b, table);
        // The buffer is exactly as long as the case's bytes, so reading beyond it would not find a
        // convenient terminator.
        QvCPtr<void> buffer(ModelCalloc(c.bytes.size(), 1));
        ASSERT_NE(buffer, nullptr);
        std::memcpy(buffer.get(), c.bytes.data(), c.bytes.size());
        // Ownership moves into the slot; the constant is then given back together with the block
        // at the end of the round.
        ASSERT_TRUE(SetSlotConstant(FieldSlot(b, table[c.row]), std::move(buffer), c.type, m_pProgram));
        EXPECT_EQ(Text(control, c.row), c.text);
        ReleasePowerBlock(b, m_pProgram);
    }
}

// No window is passed, so nothing is asked. A block name that does not exist yet, Target, is
// therefore simply refused.
TEST_F(EntryTest, VerificationRules)
{
    PowerBlockData* b = MakeBlock("B", 400);
    EntryControl c = Bind(b, kKinds);
    Add("Count");
    Add("Words", 6);
    // Blank entries pass verification; whether an entry may stay empty is left to the completeness
    // check. Words is refused because type 6 lies outside the field's types 1 to 5. "eleven chars"
    // has 12 characters against a size of 10.
    struct Row {
        int field;
        const char* text;
        int accepted;
    } rows[] = {
        {3, nullptr, 1},      {3, "", 1},          {3, "Count", 1},  {3, "'12", 1},
        {3, "'x12", 0},       {3, "Unknown", 0},   {3, "Words", 0},  {3, "1bad", 0},
        {4, "anything", 1},   {4, "eleven chars", 0}, {5, "'7", 0}, {7, "Target", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.field) + " " + (row.text ? row.text : "(null)"));
        // Accepting is any non-zero result, so both sides are reduced to true or false before they
        // are compared.
        EXPECT_EQ(VerifyEntryValue(&c, row.field, row.text, nullptr) != 0, row.accepted != 0);
    }
    EXPECT_EQ(FieldSlot(b, kKinds[3])->ConstPtr, 0u) << "verification never changes the block";
    ReleasePowerBlock(b, m_pProgram);
}

TEST_F(EntryTest, VerificationMessages)
{
    PowerBlockData* b = MakeBlock("B", 400);
    EntryControl c = Bind(b, kKinds);
    MessageSink sink;
    DialogDriver driver;

    // The answer is queued before the call, because the message box opens inside VerifyEntryValue
    // and would otherwise wait for a user.
    driver.Answer(IDOK);
    EXPECT_EQ(VerifyEntryValue(&c, 5, "'7", sink.Handle()), 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(driver.Records()[0].text,
              "The value in the entry field must be a valid symbol\n Field: Ref Value: '7");

    // A block not made yet: asked, and the answer decides.
    driver.Clear();
    driver.Answer(IDYES);
    EXPECT_NE(VerifyEntryValue(&c, 7, "Target", sink.Handle()), 0);
    driver.Answer(IDNO);
    EXPECT_EQ(VerifyEntryValue(&c, 7, "Target", sink.Handle()), 0);
    // Both calls must have asked: the first Yes is not remembered for the second attempt with the
    // same name.
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(driver.Records()[0].text,
              "The PowerBlock does not exist yet, do you want to continue?\n Field: Next PowerBlock: Target");

    // Clearing the records lets the next message be read at index 0 again.
    driver.Clear();
    driver.Answer(IDOK);
    EXPECT_EQ(VerifyEntryValue(&c, 3, "Unknown", sink.Handle()), 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text,
              "The variable does not exist or is not a valid type\n Field: Number Value: Unknown");
    ReleasePowerBlock(b, m_pProgram);
}

TEST_F(EntryTest, DefaultsOfCallTransfer)
{
    PowerBlockData* b = MakeBlock("Attendant", 394);
    // Without a table argument the control uses the one belonging to the block's type, here 394.
    EntryControl c = Bind(b);
    ASSERT_EQ(ApplyFieldDefaults(&c), 1);
    EXPECT_EQ(Text(c, FindEntryIndex(&c, "Success")), "End") << "the default target, kept until it exists";
    // The same default is read from the slot itself. The row is picked by position, as it is again
    // in ResolvingExitsKeptByName, so reordering that type's table affects both tests.
    EXPECT_STREQ(SlotKeptText(FieldSlot(b, c.table[2])), "End");
    const int transfer = FindEntryIndex(&c, "Transfer to");
    EXPECT_EQ(*FieldWord(b, c.table[transfer]), 1) << "\"2\" less the base, counted from 0";
    // The control shows the choice counted from 1, so the stored 1 reads as 2.
    EXPECT_EQ(Number(c, transfer), 2);
    ReleasePowerBlock(b, m_pProgram);
}

TEST_F(EntryTest, CompletenessAndExits)
{
    PowerBlockData* attendant = MakeBlock("Attendant", 394);
    PowerBlockData* menu = MakeBlock("Menu1", 408);
    // The reference count of this symbol shows how many exits lead to Menu1 at each step.
    Symbol* menuSymbol = FindSymbol("Menu1", TYPE_POWERBLOCK, m_pProgram);
    EXPECT_EQ(CheckBlockComplete(attendant, m_pProgram), 1) << "entries not known to be complete";
    // Set by hand to mark the entries as complete, which leaves the exits as the sole reason for
    // the next result.
    attendant->JustGotosLeft = 1;
    EXPECT_EQ(CheckBlockComplete(attendant, m_pProgram), 1) << "required exits unconnected";

    // Exits 0-2 are Success, Failed and Busy.
    EXPECT_EQ(ConnectExit("Menu1", 0, attendant, m_pProgram), 0);
    EXPECT_EQ(menuSymbol->RefCnt, 1);
    EXPECT_EQ(ConnectExit("Menu1", 1, attendant, m_pProgram), 0);
    EXPECT_EQ(ConnectExit("Menu1", 2, attendant, m_pProgram), 0);
    EXPECT_EQ(menuSymbol->RefCnt, 3);
    EXPECT_EQ(CheckBlockComplete(attendant, m_pProgram), 0);
    EXPECT_EQ(ConnectExit("Menu1", 3, attendant, m_pProgram), -1) << "no exit 3";

    // Connecting an exit again gives its old target's reference back.
    PowerBlockData* other = MakeBlock("Other", 408);
    (void)other;
    // Exit 0 moves from Menu1 to Other, so the three references to Menu1 drop to two.
    EXPECT_EQ(ConnectExit("Other", 0, attendant, m_pProgram), 0);
    EXPECT_EQ(menuSymbol->RefCnt, 2);

    // All bits are set so that each cleared one can be seen: exit 1 removes 0x0002 and leaves
    // 0xFFFD, and exit 3 removes 0x0008 and leaves 0xFFF5.
    attendant->LineMask = 0xFFFF;
    DisconnectExit(attendant, 1, m_pProgram);
    EXPECT_EQ(menuSymbol->RefCnt, 1);
    EXPECT_EQ(attendant->LineMask, 0xFFFD);
    EXPECT_EQ(CheckBlockComplete(attendant, m_pProgram), 1);
    DisconnectExit(attendant, 3, m_pProgram);
    EXPECT_EQ(attendant->LineMask, 0xFFF5) << "the bit goes also without an exit there";

    // Exit 2 still refers to Menu1. Releasing the block has to give that reference back before the
    // menu itself is released.
    ReleasePowerBlock(attendant, m_pProgram);
    EXPECT_EQ(menuSymbol->RefCnt, 0);
    ReleasePowerBlock(menu, m_pProgram);
}

TEST_F(EntryTest, RecordBlockMenuSettingsAreNeededOnlyWhenSupervised)
{
    PowerBlockData* b = MakeBlock("Rec", 3);
    EntryControl c = Bind(b);
    ASSERT_NE(c.table, nullptr);
    // Fill every required entry but the menu and message settings.
    Add("Value");
    // The table ends at the row with an empty name.
    for (int i = 0; c.table[i].Name[0] != '\0'; ++i) {
        const VerifyField& d = c.table[i];
        // Skips what this test need not fill: rows that are not text entries, exits, and entries
        // that may stay blank.
        if (d.UIElement != 3 || d.GotoStrs != nullptr || d.CanFieldBeBlank)
            continue;
        const std::string name = d.Name;
        // These settings stay empty on purpose. They are the difference between the two checks
        // below, first not needed and then missing.
        if (name == "File Parameters" || name == "Menu Parameters" || name == "Menu Voice Sent" ||
            name == "Max No Answer" || name == "Max Wrong Answer" || name == "Max Menu Answered" ||
            name == "Message Parameters")
            continue;
        // The text is put straight into the slot, past verification, since completeness just needs
        // something to be there.
        KeepSlotText(FieldSlot(b, d), "Value", m_pProgram);
    }
    CheckBlockComplete(b, m_pProgram);
    // The return value is ignored because the exits are unconnected. This flag tells whether they
    // are all that is missing.
    EXPECT_EQ(b->JustGotosLeft, 1);

    const int supervision = FindEntryIndex(&c, "Menu Supervision");
    // A missing name gives -1, which must not be used as a field number below.
    ASSERT_GE(supervision, 0);
    SetEntryValue(&c, supervision, {1, nullptr});
    CheckBlockComplete(b, m_pProgram);
    EXPECT_EQ(b->JustGotosLeft, 0) << "supervised: the menu settings are needed";
    ReleasePowerBlock(b, m_pProgram);
}

TEST_F(EntryTest, ResolvingExitsKeptByName)
{
    MessageSink sink;
    m_pProgram->m_hWnd = sink.Handle();
    // g_Model is global and outlives the test, so the old message number is kept and put back at
    // the end.
    const UINT was = g_Model.nNotifyMessage;
    g_Model.nNotifyMessage = WM_USER + 77;
    // The sink has to watch the same number that was put into the model, or the checks below would
    // find no messages.
    sink.WatchNotification(WM_USER + 77);

    PowerBlockData* attendant = MakeBlock("Attendant", 394);
    EntryControl c = Bind(attendant);
    ApplyFieldDefaults(&c);  // "Success" keeps "End"
    // Resolving walks the blocks in the program's list and compares kept names; one that no slot
    // holds must not announce a change.
    ResolveGotosByName(*m_pProgram->GetTypeRoot(TYPE_POWERBLOCK), "Nobody", m_pProgram);
    EXPECT_TRUE(sink.Messages().empty()) << "nothing kept that name";

    MakeBlock("End", 396);
    Symbol* end = FindSymbol("End", TYPE_POWERBLOCK, m_pProgram);
    ResolveGotosByName(*m_pProgram->GetTypeRoot(TYPE_POWERBLOCK), "End", m_pProgram);
    // The kept text has turned into a real reference to the new block, which is why its count
    // rises to 1.
    EXPECT_EQ(SlotSymbol(FieldSlot(attendant, c.table[2])), end);
    EXPECT_EQ(end->RefCnt, 1);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].wParam, static_cast<WPARAM>(ZEL_NOTIFY_BLOCK_CHANGED));

    g_Model.nNotifyMessage = was;
    // The sink is a local object and its window ends with the test body, while the program lives
    // on in the fixture. The program must not keep the handle.
    m_pProgram->m_hWnd = nullptr;
    ReleasePowerBlock(attendant, m_pProgram);
    EXPECT_EQ(end->RefCnt, 0);
}

// Change tables: the first matching row fires, and descriptor changes go to
// the block's own table copy.
const char kLabel[] = "Label";
// The leading 1 picks row 1 of kGray, the field Out. The row starting with -1 ends the list.
GrayTabAction kBlankAndLabel[] = {
    {1, 0, -1, -1, -1, nullptr, nullptr, 1, CHANGE_LABEL | CHANGE_ICON_FLAGS, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {-1, 0, -1, -1, -1, nullptr, nullptr, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// Puts the constant '9 into row 2, the field Value, so a filled slot there shows that this action
// ran.
GrayTabAction kSetOther[] = {
    {2, 3, -1, -1, -1, "'9", nullptr, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, -1, -1, -1, nullptr, nullptr, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// Conditions are compared in order with the text of the field that changed. A ticked Switch reads
// "1" and meets both rows, so the first one wins; unticked it reads "0", which differs from both
// "1" and "5", and the second fires.
const GrayTabCondition kOnCheck[] = {
    {CHANGE_EQUAL, "1", kBlankAndLabel},
    {CHANGE_DIFFERENT, "5", kSetOther},  // also matches 1, but comes second
    {CHANGE_END, nullptr, nullptr},
};

// GrayTab is assigned after the chained Field calls, so a function is needed to use the finished
// row in the initialiser of kGray.
VerifyField MakeGrayField()
{
    VerifyField f = Field("Switch", 1, 1, 2, 0).Base(1);
    f.GrayTab = kOnCheck;
    return f;
}

// The action tables above address these rows by position, so Out must stay at 1 and Value at 2.
VerifyField kGray[] = {
    MakeGrayField(),
    Field("Out", 3, 2, 3, 80).Accepts(Type(34)).Exit(kLabel).Flags(16),
    Field("Value", 3, 3, 3, 98).Accepts(Types(1, 5)),
    VerifyField{},
};

TEST_F(EntryTest, ChangeTableFiresTheFirstMatchingRow)
{
    PowerBlockData* b = MakeBlock("B", 400);
    // Counted after MakeBlock, so the final comparison covers what binding and changing the fields
    // add.
    const size_t handles = LiveHandleCount();
    EntryControl c = Bind(b, kGray);
    ASSERT_EQ(SetEntryValue(&c, 0, {1, nullptr}), 1);
    ASSERT_NE(b->Tab, nullptr) << "a descriptor changed for this block alone";
    // The control has to follow to the copy. Left on the type's table, it would go on showing the
    // old label and blank rule.
    EXPECT_EQ(c.table, b->Tab);
    EXPECT_EQ(b->Tab[1].CanFieldBeBlank, 1);
    EXPECT_EQ(kGray[1].CanFieldBeBlank, 0) << "the type's table is untouched";
    EXPECT_STREQ(b->Tab[1].GotoStrs, "1") << "the label takes the text of the field that fired";
    EXPECT_EQ(b->Tab[1].GotoNotOnIcon, 1);
    EXPECT_EQ(c.changed, 1);
    EXPECT_EQ(FieldSlot(b, kGray[2])->ConstPtr, 0u) << "the second row did not fire";

    // Unticked: only the second row matches.
    SetEntryValue(&c, 0, {0, nullptr});
    // The constant comes from the action table and not from a call on field 2, so the change
    // reached another field.
    EXPECT_EQ(Text(c, 2), "'9");

    ReleasePowerBlock(b, m_pProgram);
    EXPECT_EQ(LiveHandleCount(), handles) << "label buffer, constant and block handles are given back";
}

TEST_F(EntryTest, ChangeOfABlockWithItsOwnTableGoesToItWhateverTableTheControlWasGiven)
{
    PowerBlockData* b = MakeBlock("B", 400);
    EntryControl first = Bind(b, kGray);
    // The block gets its own table before anything has changed in it.
    ASSERT_EQ(MakeOwnVerifyTable(&first), 1);
    VerifyField* own = b->Tab;

    // This control is deliberately given the type's table again, although the block already has a
    // copy.
    EntryControl c = Bind(b, kGray);
    ASSERT_EQ(SetEntryValue(&c, 0, {1, nullptr}), 1);
    // The change must go into the existing copy. A second copy would leave the first control
    // pointing at a table no longer in use.
    EXPECT_EQ(b->Tab, own);
    EXPECT_EQ(c.table, own) << "the control reads what the change wrote";
    EXPECT_EQ(own[1].CanFieldBeBlank, 1);
    EXPECT_STREQ(own[1].GotoStrs, "1");
    EXPECT_EQ(kGray[1].CanFieldBeBlank, 0) << "the type's table is untouched";
    EXPECT_STREQ(kGray[1].GotoStrs, kLabel);

    ReleasePowerBlock(b, m_pProgram);
}

TEST_F(EntryTest, OwnTableCopyOfAPageKeepsItsLabels)
{
    Symbol* page = MakePage("Sub");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    // The parameter makes a row in the page's table, which the calling block below uses as its
    // verify table.
    ASSERT_EQ(AddPageParameter(&edit, "Done", -1, 0, 0, m_pProgram), 0);
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    EntryControl c = Bind(call);
    ASSERT_EQ(MakeOwnVerifyTable(&c), 1);
    // Compares addresses, not texts. The label points at the name inside its own row, and a plain
    // copy of the row would still point into the page's table, so the copy has to redirect it.
    EXPECT_EQ(call->Tab[0].GotoStrs, call->Tab[0].Name) << "not the page table's name";
    ReleasePowerBlock(call, m_pProgram);
}

}  // namespace
