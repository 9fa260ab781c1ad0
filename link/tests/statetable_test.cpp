// The application state table: every row and slot through FindRow, the
// questions answered as a user would, and the key's changes.
#include "statetable.h"

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <string>
#include <vector>

#include "appstate.h"
#include "linktest.h"
#include "qvlink.h"

namespace {

// Expected boxes point at these arrays, and the table test recognises the locked box by comparing
// addresses with kTargetLocked, so a cell must use the constant and not a copy of its text.
const char kMakeIncomplete[] = "You are making a complete application incomplete, do you want to continue?";
const char kExportImported[] = "You are exporting an imported application, do you want to continue?";
const char kTargetLocked[] = "YOU MUST DO SAVE AS INSTEAD CUZ THE Target App IS Locked by another PC";

// An application that records what the table asks of it, with the key's
// exported flag at the time of each save (a complete save sends the RLL file
// when it is set).
class RecordingApp : public QvSavableApp {
public:
    // Copies the four parts of the key, so what the table changes lands in this object and not in
    // the key the test passed.
    explicit RecordingApp(const QvAppState& key)
        : m_key(key.IsComplete(), key.IsExported(), key.GetLockOwner(), key.GetUsage())
    {
    }

    // Hands out the object's own key for writing, which is how the table's changes become visible
    // to the tests.
    QvAppState* getStateKey() override { return &m_key; }
    // Records the call and returns the preset result without touching the key, so any change seen
    // afterwards was made by the table.
    int realFileSaveIncomplete(int32_t clear) override
    {
        m_calls.push_back("incomplete(" + std::to_string(clear) + ")");
        return m_result;
    }
    int realFileSaveComplete(int32_t mode) override
    {
        // The flag is read during the call, which separates a flag set before the save from one
        // set after it.
        m_calls.push_back("complete(" + std::to_string(mode) + ") exported=" + std::to_string(m_key.IsExported()));
        return m_result;
    }
    // Writes down all eight arguments in order, so one string comparison checks the whole call.
    int copy(int32_t newEntry, int32_t customerId, int32_t applicationId, int32_t version, const char* lpszName,
             int32_t volumeId, int32_t complete, int32_t second) override
    {
        m_calls.push_back("copy(" + std::to_string(newEntry) + "," + std::to_string(customerId) + "," +
                          std::to_string(applicationId) + "," + std::to_string(version) + "," + lpszName + "," +
                          std::to_string(volumeId) + "," + std::to_string(complete) + "," + std::to_string(second) +
                          ")");
        return m_result;
    }

    QvAppState m_key;
    std::vector<std::string> m_calls;
    // Returned by both saves and by copy; a test sets it to a code other than QV_OK to play a
    // failing save.
    int m_result = QV_OK;
};

// The order is shared with kSlotNames and with the cells of each RowCase, which are indexed by
// these values. SLOTS comes last and gives the array sizes, so a new slot belongs before it and
// needs an entry in both.
enum Slot { SAVE_INC, SAVE_COMPL, REPLACE_INC, REPLACE_COMPL, EXPORT, UNDO_INC, UNDO_COMPL, SLOTS };
const char* const kSlotNames[SLOTS] = {"save incomplete",     "save complete", "replace incomplete",
                                       "replace complete",    "export",        "undo export incomplete",
                                       "undo export complete"};

// Looks the key up and runs the slot, as the session's operations do.
int RunSlot(QvStateBehaviour* table, Slot slot, RecordingApp* app)
{
    // The lookup also sets the current row, and the calls below act on that row, so it has to come
    // first.
    if (table->FindRow(app->m_key) == nullptr)
        return QV_ERR_NO_STATE_ROW;
    switch (slot) {
        case SAVE_INC:
            return table->SaveIncomplete(app);
        case SAVE_COMPL:
            return table->SaveComplete(app);
        case REPLACE_INC:
            // The 9, 9001, Target and 3 come back in the recorded copy call; the final 77 does not
            // appear there.
            return table->ReplaceIncomplete(app, 9, 9001, "Target", 3, 77);
        case REPLACE_COMPL:
            return table->ReplaceComplete(app, 9, 9001, "Target", 3, 77);
        case EXPORT:
            return table->Export(app);
        case UNDO_INC:
            return table->UndoExportIncomplete(app);
        case UNDO_COMPL:
            return table->UndoExportComplete(app);
        default:
            // No cell expects -1, so a slot without a case would fail its comparison.
            return -1;
    }
}

class StateTableTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The shared instance is used, so a current row left by an earlier test may still be set;
        // each test looks its key up before relying on it.
        m_table = QvStateBehaviour::GetInstance();
    }

    QvStateBehaviour* m_table = nullptr;
    // Answers the message boxes and records them, so that a test can check the text, buttons and
    // icon without a user.
    qvtest::DialogDriver m_driver;
};

// What one cell does: its result, the call it makes and the box it shows
// first (answered Yes).
struct Cell {
    // An empty call or box means that none is expected; the tests look at the first character, so
    // these must not be null.
    int result;
    const char* call;
    const char* box;
};

// What a replace should record: the two differ in the seventh value alone, which is 0 for an
// incomplete target and 1 for a complete one.
const char kCopyInc[] = "copy(0,9,9001,0,Target,3,0,0)";
const char kCopyCompl[] = "copy(0,9,9001,0,Target,3,1,0)";

// The exported flag is absent because it takes no part in finding a row.
struct RowCase {
    const char* name;
    int complete, lockOwner, usage;
    Cell cells[SLOTS];
};

// A refused operation gives its code, calls nothing on the application and shows no box.
#define REFUSE(n) \
    {             \
        n, "", "" \
    }
// For an application the user has not locked, five of the seven slots refuse with the same codes
// in every row, so just the two replace cells are parameters. Cells written out in full need the
// parentheses around them, because braces do not stop the preprocessor from splitting at commas.
#define NOT_MINE(name, c, owner, usage, replaceInc, replaceCompl)                              \
    {                                                                                          \
        name, c, owner, usage,                                                                 \
        {                                                                                      \
            REFUSE(2), REFUSE(4), replaceInc, replaceCompl, REFUSE(10), REFUSE(12), REFUSE(14) \
        }                                                                                      \
    }

// A row of the user's own lock: a replace onto it is refused.
#define MINE(name, c, usage, saveInc, saveCompl, exportSlot, undoInc, undoCompl)     \
    {                                                                                \
        name, c, 0, usage,                                                           \
        {                                                                            \
            saveInc, saveCompl, REFUSE(5), REFUSE(7), exportSlot, undoInc, undoCompl \
        }                                                                            \
    }

// Must stand in the table's own order, as the tests compare by index. After the name come
// complete, lock owner (0 me, 1 another, 2 none) and usage, where 1 is assigned, 2 imported, 3
// both and 0 neither. Two rows are called LockedByMe+Assigned and differ in the complete value, so
// a name alone does not identify a row.
const RowCase kTable[QvStateBehaviour::ROW_COUNT] = {
    NOT_MINE("LockedByNone+Imported+Assigned", 1, 2, 3, REFUSE(68), (Cell{0, kCopyCompl, ""})),
    NOT_MINE("LockedByNone+Assigned", 1, 2, 1, REFUSE(68), (Cell{0, kCopyCompl, ""})),
    NOT_MINE("LockedByNone+Imported", 1, 2, 2, REFUSE(67), (Cell{0, kCopyCompl, ""})),
    NOT_MINE("LockedByNone+Complete+NotInUse", 1, 2, 0, (Cell{0, kCopyInc, kMakeIncomplete}),
             (Cell{0, kCopyCompl, ""})),
    NOT_MINE("LockedByNone+Incomplete", 0, 2, 0, (Cell{0, kCopyInc, ""}), (Cell{0, kCopyCompl, ""})),
    NOT_MINE("LockedByOther+Imported+Assigned", 1, 1, 3, REFUSE(20), (Cell{20, "", kTargetLocked})),
    NOT_MINE("LockedByOther+Assigned", 1, 1, 1, REFUSE(20), (Cell{20, "", kTargetLocked})),
    NOT_MINE("LockedByOther+Imported", 1, 1, 2, REFUSE(20), (Cell{20, "", kTargetLocked})),
    NOT_MINE("LockedByOther+Complete+NotInUse", 1, 1, 0, REFUSE(20), (Cell{20, "", kTargetLocked})),
    NOT_MINE("LockedByOther+Incomplete", 0, 1, 0, REFUSE(20), (Cell{20, "", kTargetLocked})),
    MINE("LockedByMe+Imported+Assigned", 1, 3, REFUSE(68), (Cell{0, "complete(0) exported=0", ""}),
         (Cell{0, "complete(2) exported=1", ""}), REFUSE(22), REFUSE(23)),
    MINE("LockedByMe+Assigned", 1, 1, REFUSE(68), (Cell{0, "complete(0) exported=0", ""}),
         (Cell{0, "complete(2) exported=1", ""}), REFUSE(22), (Cell{0, "complete(4) exported=0", ""})),
    MINE("LockedByMe+Assigned", 0, 1, REFUSE(68), (Cell{0, "complete(0) exported=0", ""}),
         (Cell{0, "complete(2) exported=1", ""}), REFUSE(22), REFUSE(23)),
    MINE("LockedByMe+Imported", 1, 2, REFUSE(68), (Cell{0, "complete(0) exported=0", ""}),
         (Cell{0, "complete(0) exported=0", kExportImported}), REFUSE(22), REFUSE(23)),
    MINE("LockedByMe+Complete+NotInUse", 1, 0, (Cell{0, "incomplete(1)", kMakeIncomplete}),
         (Cell{0, "complete(0) exported=0", ""}), (Cell{0, "complete(2) exported=1", ""}),
         (Cell{0, "incomplete(1)", kMakeIncomplete}), (Cell{0, "complete(4) exported=0", ""})),
    MINE("LockedByMe+Incomplete", 0, 0, (Cell{0, "incomplete(0)", ""}), (Cell{0, "complete(1) exported=0", ""}),
         (Cell{0, "complete(3) exported=1", ""}), (Cell{0, "incomplete(0)", ""}),
         (Cell{0, "complete(1) exported=0", ""})),
};

#undef MINE
#undef NOT_MINE
#undef REFUSE

TEST_F(StateTableTest, EveryCellOfEveryRow)
{
    for (int r = 0; r < QvStateBehaviour::ROW_COUNT; ++r) {
        const RowCase& row = kTable[r];
        for (int s = 0; s < SLOTS; ++s) {
            SCOPED_TRACE(std::string("row ") + std::to_string(r + 1) + " " + row.name + ", " + kSlotNames[s]);
            const Cell& cell = row.cells[s];
            // The flag starts at 0, so an expected call with exported=1 means that the table set
            // it before it asked for the save.
            RecordingApp app(QvAppState(row.complete, 0, row.lockOwner, row.usage));
            // Cleared for each cell, because the record count below must cover this cell alone.
            m_driver.Clear();
            // An answer is prepared just where a box is expected: OK for the locked notice, Yes
            // for a question.
            if (cell.box[0] != '\0')
                m_driver.Answer(cell.box == kTargetLocked ? IDOK : IDYES);

            EXPECT_EQ(RunSlot(m_table, static_cast<Slot>(s), &app), cell.result);
            // Compares the address of the row, since the name check that follows cannot tell the
            // two rows of the same name apart.
            ASSERT_EQ(m_table->GetCurrentRow(), m_table->GetRows() + r);
            EXPECT_STREQ(m_table->GetCurrentRow()->m_pszName, row.name);
            // Requires exactly the one call, or none at all, so a second save or copy would fail
            // too.
            EXPECT_EQ(app.m_calls,
                      cell.call[0] != '\0' ? std::vector<std::string>{cell.call} : std::vector<std::string>{});
            if (cell.box[0] == '\0') {
                EXPECT_TRUE(m_driver.Records().empty());
            } else {
                // Asserted before the first record is read, as indexing an empty list would be
                // undefined.
                ASSERT_EQ(m_driver.Records().size(), 1u);
                const qvtest::BoxRecord& box = m_driver.Records()[0];
                EXPECT_EQ(box.text, cell.box);
                EXPECT_EQ(box.buttons,
                          cell.box == kTargetLocked ? std::vector<int>{IDOK} : (std::vector<int>{IDYES, IDNO}));
            }
        }
    }
}

TEST_F(StateTableTest, RowsStandInLookupOrderAndEndWithAnEmptyRow)
{
    // Reads the rows directly, without dispatching, so a misplaced or altered key shows up here by
    // its position.
    const QvStateRow* rows = m_table->GetRows();
    for (int r = 0; r < QvStateBehaviour::ROW_COUNT; ++r) {
        SCOPED_TRACE(r + 1);
        ASSERT_NE(rows[r].m_pKey, nullptr);
        EXPECT_STREQ(rows[r].m_pszName, kTable[r].name);
        EXPECT_EQ(rows[r].m_pKey->IsComplete(), kTable[r].complete);
        EXPECT_EQ(rows[r].m_pKey->GetLockOwner(), kTable[r].lockOwner);
        EXPECT_EQ(rows[r].m_pKey->GetUsage(), kTable[r].usage);
    }
    // One more row follows the ROW_COUNT real ones, and its null key and name mark the end.
    EXPECT_EQ(rows[QvStateBehaviour::ROW_COUNT].m_pKey, nullptr);
    EXPECT_EQ(rows[QvStateBehaviour::ROW_COUNT].m_pszName, nullptr);

    // The exported flag takes no part in the match.
    EXPECT_EQ(m_table->FindRow(QvAppState(1, 1, 0, 0)), rows + 14);
    // Index 14 is the user's own complete application not in use; this key and the exported one
    // before it must both land there.
    EXPECT_EQ(m_table->FindRow(QvAppState(1, 0, 0, 0)), rows + 14);
}

// An incomplete application in use and not held by this user, or held by
// this user and imported, has no row: every operation gives 30 and asks
// nothing.
TEST_F(StateTableTest, StatesWithoutARowGive30ForEveryOperation)
{
    // Two complete values, three lock owners and four usages make 24 states. The table has 16
    // rows, which cover all 12 complete states and 4 of the incomplete ones; these are the other
    // 8.
    const struct {
        int lockOwner, usage;
    } kStates[] = {{2, 1}, {2, 2}, {2, 3}, {1, 1}, {1, 2}, {1, 3}, {0, 2}, {0, 3}};
    for (const auto& state : kStates) {
        for (int s = 0; s < SLOTS; ++s) {
            SCOPED_TRACE(std::string("incomplete, lock ") + std::to_string(state.lockOwner) + ", usage " +
                         std::to_string(state.usage) + ", " + kSlotNames[s]);
            // A row found before must not stay current.
            ASSERT_NE(m_table->FindRow(QvAppState(0, 0, 0, 0)), nullptr);
            RecordingApp app(QvAppState(0, 0, state.lockOwner, state.usage));
            EXPECT_EQ(m_table->FindRow(app.m_key), nullptr);
            // A failed lookup has to clear the current row, or the next operation would run by the
            // rules of the application looked up before.
            EXPECT_EQ(m_table->GetCurrentRow(), nullptr);
            // RunSlot stops at its own failed lookup and never reaches the table's operation,
            // which is why two operations are also called directly below.
            EXPECT_EQ(RunSlot(m_table, static_cast<Slot>(s), &app), QV_ERR_NO_STATE_ROW);
            // Dispatching without a current row refuses the same way.
            EXPECT_EQ(m_table->SaveComplete(&app), QV_ERR_NO_STATE_ROW);
            EXPECT_EQ(m_table->ReplaceComplete(&app, 9, 9001, "Target", 3, 0), QV_ERR_NO_STATE_ROW);
            EXPECT_TRUE(app.m_calls.empty());
        }
    }
    // The records are not cleared inside the loops, so this one check covers all states and slots.
    EXPECT_TRUE(m_driver.Records().empty());
}

TEST_F(StateTableTest, NoToAQuestionGives59AndDoesNothing)
{
    // These are the four cells of the table that ask a question; the locked notice is left out
    // because it offers no choice.
    const struct {
        int complete, lockOwner, usage;
        Slot slot;
        const char* question;
    } kCases[] = {
        {1, 0, 0, SAVE_INC, kMakeIncomplete},
        {1, 2, 0, REPLACE_INC, kMakeIncomplete},
        {1, 0, 2, EXPORT, kExportImported},
        {1, 0, 0, UNDO_INC, kMakeIncomplete},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(kSlotNames[c.slot]);
        // The exported flag starts at 1 so that a declined operation which cleared it anyway would
        // be noticed.
        RecordingApp app(QvAppState(c.complete, 1, c.lockOwner, c.usage));
        m_driver.Clear();
        m_driver.Answer(IDNO);
        // Declining has a code of its own, so a caller can tell it from a refusal by the table or
        // a failed save.
        EXPECT_EQ(RunSlot(m_table, c.slot, &app), QV_ERR_DECLINED);
        EXPECT_TRUE(app.m_calls.empty());
        ASSERT_EQ(m_driver.Records().size(), 1u);
        EXPECT_EQ(m_driver.Records()[0].text, c.question);
        EXPECT_EQ(m_driver.Records()[0].icon, static_cast<UINT>(MB_ICONQUESTION));
        // The question comes before any change, so after a No both flags must read as they did at
        // the start.
        EXPECT_EQ(app.m_key.IsComplete(), c.complete);
        EXPECT_EQ(app.m_key.IsExported(), 1);
    }
}

// The key follows a successful save; a failed one passes its code on and
// leaves the key as it was, the exported flag included, so that the same
// operation can simply be retried.
TEST_F(StateTableTest, KeyChangesOnlyWhenTheSaveSucceeds)
{
    // The last two values are the flags after success. Clearing a complete application drops both
    // flags, while undoing the export of an incomplete one leaves exported at 1. An export sends
    // mode 2 for a complete application not yet exported, 3 for an incomplete one and 0 for one
    // already exported.
    const struct {
        const char* what;
        int complete, exported, usage;
        Slot slot;
        const char* call;
        int completeAfter, exportedAfter;
    } kCases[] = {
        {"clearing save", 1, 1, 0, SAVE_INC, "incomplete(1)", 0, 0},
        {"completing save", 0, 0, 0, SAVE_COMPL, "complete(1) exported=0", 1, 0},
        {"plain save", 1, 1, 0, SAVE_COMPL, "complete(0) exported=1", 1, 1},
        {"export", 1, 0, 1, EXPORT, "complete(2) exported=1", 1, 1},
        {"export of an exported one", 1, 1, 1, EXPORT, "complete(0) exported=1", 1, 1},
        {"export incomplete", 0, 0, 0, EXPORT, "complete(3) exported=1", 1, 1},
        {"export imported", 1, 0, 2, EXPORT, "complete(0) exported=0", 1, 0},
        {"undo export, clearing", 1, 1, 0, UNDO_INC, "incomplete(1)", 0, 0},
        {"undo export incomplete", 0, 1, 0, UNDO_INC, "incomplete(0)", 0, 1},
        {"undo export of an assigned one", 1, 1, 1, UNDO_COMPL, "complete(4) exported=1", 1, 0},
        {"undo export complete of an incomplete one", 0, 1, 0, UNDO_COMPL, "complete(1) exported=1", 1, 0},
    };
    for (const auto& c : kCases) {
        // Runs each case with success and with 31, a failure code that must come back unchanged.
        for (int result : {0, 31}) {
            SCOPED_TRACE(std::string(c.what) + (result == QV_OK ? ", succeeding" : ", failing"));
            RecordingApp app(QvAppState(c.complete, c.exported, QV_LOCKED_BY_ME, c.usage));
            app.m_result = result;
            m_driver.Clear();
            // A box is due for the imported application and wherever a complete one is made
            // incomplete, which the recorded incomplete(1) gives away.
            const bool asks = c.usage == QV_USAGE_IMPORTED || std::string(c.call) == "incomplete(1)";
            if (asks)
                m_driver.Answer(IDYES);
            EXPECT_EQ(RunSlot(m_table, c.slot, &app), result);
            EXPECT_EQ(m_driver.Records().size(), asks ? 1u : 0u);
            // The call is the same whether the save succeeds or fails, and a failed save is not
            // repeated by the table itself.
            EXPECT_EQ(app.m_calls, std::vector<std::string>{c.call});
            EXPECT_EQ(app.m_key.IsComplete(), result == QV_OK ? c.completeAfter : c.complete);
            // An export raises the flag before the save, so a failure has to put it back: the
            // plain export records exported=1, yet with 31 the key must read 0 again. An undo
            // works the other way round: its save still sees exported=1 and the flag falls only
            // after success.
            EXPECT_EQ(app.m_key.IsExported(), result == QV_OK ? c.exportedAfter : c.exported);
            // Neither the lock owner nor the usage is touched by a save, whatever its result.
            EXPECT_EQ(app.m_key.GetLockOwner(), QV_LOCKED_BY_ME);
            EXPECT_EQ(app.m_key.GetUsage(), c.usage);
        }
    }
}

TEST_F(StateTableTest, CreatedDynamicallyByItsClassName)
{
    CRuntimeClass* cls = RUNTIME_CLASS(QvStateBehaviour);
    EXPECT_STREQ(cls->m_lpszClassName, "QvStateBehaviour");
    // The lookup by name works through the registered class records, so it needs the class to be
    // registered and not just declared.
    EXPECT_NE(CRuntimeClass::FromName("QvStateBehaviour"), nullptr);
    EXPECT_TRUE(m_table->IsKindOf(cls));
    EXPECT_EQ(m_table->GetRuntimeClass(), cls);
    EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(CObject)));

    // An object made by the class record holds rows and a current row of its
    // own.
    const QvStateRow* current = m_table->FindRow(QvAppState(1, 0, 2, 3));
    ASSERT_EQ(current, m_table->GetRows());
    // The object made here belongs to the test, which deletes it below.
    CObject* made = cls->CreateObject();
    ASSERT_NE(made, nullptr);
    QvStateBehaviour* other = static_cast<QvStateBehaviour*>(made);
    EXPECT_NE(other->GetRows(), m_table->GetRows());
    // The lookup must end in the new object's own rows, at index 15, the last real one.
    EXPECT_EQ(other->FindRow(QvAppState(0, 0, 0, 0)), other->GetRows() + 15);
    EXPECT_EQ(m_table->GetCurrentRow(), current);
    delete made;
    // Deleting the separate object must leave the shared instance in place.
    EXPECT_EQ(QvStateBehaviour::GetInstance(), m_table);
}

// A second session in the same process runs on rows of its own, not on the
// ones that the end of the first deleted.
TEST_F(StateTableTest, ASessionAfterTheEndOfTheLastFindsTheRows)
{
    // Leaves a current row on the old instance, so the null current row found after the end shows
    // that the state is new.
    ASSERT_NE(m_table->FindRow(QvAppState(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(QvTermFlowsmith(), QV_OK);
    // The end of the session deleted the old table, so m_table must not be used from here on. The
    // addresses are not compared, because a new object may be given the old one's memory.
    QvStateBehaviour* again = QvStateBehaviour::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCurrentRow(), nullptr);
    const QvStateRow* row = again->FindRow(QvAppState(1, 0, 0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_pszName, "LockedByMe+Complete+NotInUse");
    RecordingApp app(QvAppState(1, 0, 0, 0));
    // Goes beyond the lookup to show that the new rows can also carry out an operation.
    EXPECT_EQ(again->SaveComplete(&app), QV_OK);
    EXPECT_EQ(app.m_calls, std::vector<std::string>{"complete(0) exported=0"});

    QvStateBehaviour::DestroyInstance();
    // The second call finds no instance left and must do no harm; the next GetInstance then builds
    // a table that finds its rows again.
    QvStateBehaviour::DestroyInstance();
    EXPECT_NE(QvStateBehaviour::GetInstance()->FindRow(QvAppState(0, 0, 0, 0)), nullptr);
}

}  // namespace
