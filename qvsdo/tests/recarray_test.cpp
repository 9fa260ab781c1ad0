// Record arrays: index spaces, working copies, removals, merging into the
// parent layer, the commit to real records, the sorted view and searches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "softfixture.h"

namespace {

const WORD kItem = 22801;
const WORD kName = 25300;
// Verification accepts 1 to 3000 in this field, so a test can use 0 as a value that a commit
// refuses.
const WORD kId = 25301;

short Id(QvSoftRec* pRec)
{
    return QvFieldValue(kId, pRec).AsInt16();
}

// Hands out an owning raw pointer: release() gives up the smart pointer, so the caller must delete
// the record or add it to an array that does, such as Base. VerifyAndApply must return 1, so nId
// has to stay within the field's range.
QvSoftRec* Item(short nId, const char* lpszName = "")
{
    QvSoftRec* p = QvSoftRec::CreateRecord(kItem, FALSE).release();
    QvFieldValue(kId, p).AssignInt16(nId);
    QvFieldValue(kName, p).AssignText(lpszName);
    EXPECT_EQ(p->VerifyAndApply(), 1);
    return p;
}

// The real records: an object array that owns what it holds.
struct Base {
    // Every record added to the array must be heap allocated and owned by nobody else. Tests
    // declare their layers after the Base they read, so the layers are destroyed before the
    // records go.
    ~Base()
    {
        for (int i = 0; i < array.GetSize(); ++i)
            delete array.GetAt(i);
    }
    // Reads the real records directly rather than through a layer, so checking them makes no
    // working copies.
    std::vector<short> Ids() const
    {
        std::vector<short> ids;
        for (int i = 0; i < array.GetSize(); ++i)
            ids.push_back(Id(static_cast<QvSoftRec*>(array.GetAt(i))));
        return ids;
    }
    QvObArray array;
};

// Reading has a side effect here: GetAt on a layer makes a working copy of a base entry. Tests
// that count edited entries therefore ask GetNbEdited before they call this on the same layer.
std::vector<short> Ids(QvRecArray& rArray)
{
    std::vector<short> ids;
    for (int i = 0; i < rArray.GetSize(); ++i)
        ids.push_back(Id(rArray.GetAt(i)));
    return ids;
}

class RecArrayTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        // The ids follow the positions: entry 0 holds 10 and entry 4 holds 14, so an id minus 10
        // tells which base entry was read.
        for (short n = 10; n <= 14; ++n)
            base.array.Add(Item(n));
    }
    Base base;
};

TEST_F(RecArrayTest, RemovalsAndAdditionsShiftTheVisibleIndices)
{
    QvRecArray layer(&base.array);
    // This hides 11 and leaves 10, 12, 13, 14 visible, which is why index 3 in the next call means
    // 14. Three entries then remain, so the added record gets index 3.
    layer.RemoveAt(1);
    layer.RemoveAt(3);  // base entry 4
    EXPECT_EQ(layer.Add(Item(99)), 3);
    EXPECT_EQ(layer.GetSize(), 4);
    EXPECT_EQ(Id(layer.GetAt(2)), 13);
    EXPECT_EQ(Id(layer.GetAt(3)), 99);
    EXPECT_EQ(Ids(layer), (std::vector<short>{10, 12, 13, 99}));
    EXPECT_EQ(base.Ids(), (std::vector<short>{10, 11, 12, 13, 14}));
}

TEST_F(RecArrayTest, RemovingTheSameIndexTwiceRemovesTwoEntries)
{
    QvRecArray layer(&base.array);
    layer.RemoveAt(2);
    // After the first removal 13 has moved to index 2, so the same index now takes out 13 and not
    // 12 again.
    layer.RemoveAt(2);
    EXPECT_EQ(layer.GetNbRemoved(), 2);
    EXPECT_EQ(Id(layer.GetAt(2)), 14);
    EXPECT_EQ(Ids(layer), (std::vector<short>{10, 11, 14}));
}

TEST_F(RecArrayTest, AReadMakesOneWorkingCopy)
{
    QvRecArray layer(&base.array);
    QvSoftRec* pFirst = layer.GetAt(0);
    // The read alone counts as an edit, before any value is assigned. The second GetAt must return
    // the same pointer, or changes made through the first would be lost.
    EXPECT_EQ(layer.GetNbEdited(), 1);
    EXPECT_EQ(layer.GetAt(0), pFirst);
    EXPECT_EQ(layer.GetNbEdited(), 1);
    EXPECT_NE(pFirst, base.array.GetAt(0));
    QvFieldValue(kId, pFirst).AssignInt16(55);
    EXPECT_EQ(Id(static_cast<QvSoftRec*>(base.array.GetAt(0))), 10);
}

TEST_F(RecArrayTest, RemovingAnAddedRecordMovesTheLaterOnesDown)
{
    QvRecArray layer(&base.array);
    EXPECT_EQ(layer.Add(Item(1)), 5);
    EXPECT_EQ(layer.Add(Item(2)), 6);
    EXPECT_EQ(layer.Add(Item(3)), 7);
    // Five base entries come first, so index 5 is the first added record. It is dropped from the
    // additions and not noted as a removal, since the base has no entry to hide; the next Add gets
    // 5 + 2 = 7.
    layer.RemoveAt(5);
    EXPECT_EQ(layer.GetNbAdded(), 2);
    EXPECT_EQ(layer.GetNbRemoved(), 0);
    EXPECT_EQ(Ids(layer), (std::vector<short>{10, 11, 12, 13, 14, 2, 3}));
    EXPECT_EQ(layer.Add(Item(4)), 7);
    EXPECT_EQ(Ids(layer), (std::vector<short>{10, 11, 12, 13, 14, 2, 3, 4}));
}

TEST_F(RecArrayTest, RemovingACopiedRecordDropsOnlyItsCopy)
{
    QvRecArray layer(&base.array);
    QvFieldValue(kId, layer.GetAt(1)).AssignInt16(50);
    QvFieldValue(kId, layer.GetAt(2)).AssignInt16(60);
    layer.RemoveAt(1);
    // Two entries were copied and the copy holding 50 went with its entry. The copy holding 60
    // must stay tied to base entry 2, although that entry is now visible at index 1.
    EXPECT_EQ(layer.GetNbEdited(), 1);
    EXPECT_EQ(Ids(layer), (std::vector<short>{10, 60, 13, 14}));
}

TEST_F(RecArrayTest, AMergeBringsTheChildsChangesIntoTheParent)
{
    QvRecArray parent(&base.array);
    QvRecArray child(&parent);
    child.RemoveAt(1);
    child.RemoveAt(2);  // parent entry 3
    QvFieldValue(kId, child.GetAt(0)).AssignInt16(70);
    child.Add(Item(88));
    EXPECT_EQ(Ids(child), (std::vector<short>{70, 12, 14, 88}));
    // The target is the array the child was built on, so the child's removals, edit and addition
    // are merged into it. The real records stay as they were until a commit.
    parent.Assign(child);
    EXPECT_EQ(parent.GetNbRemoved(), 2);
    EXPECT_EQ(parent.GetNbAdded(), 1);
    EXPECT_EQ(Ids(parent), (std::vector<short>{70, 12, 14, 88}));
    EXPECT_EQ(base.Ids(), (std::vector<short>{10, 11, 12, 13, 14}));
}

TEST_F(RecArrayTest, AChildReadsWhatItsParentPresents)
{
    QvRecArray parent(&base.array);
    QvFieldValue(kId, parent.GetAt(1)).AssignInt16(21);
    parent.RemoveAt(0);
    parent.Add(Item(30));
    QvRecArray child(&parent);
    // The child's index 0 leads past the parent's removal to the parent's edited copy, 21. The
    // child keeps its own copies of what it reads, so the parent's edited count stays 1.
    EXPECT_EQ(Ids(child), (std::vector<short>{21, 12, 13, 14, 30}));
    EXPECT_EQ(parent.GetNbEdited(), 1);
}

TEST_F(RecArrayTest, AttachingReadsTheOtherArraysRecords)
{
    QvRecArray over(&base.array);
    QvRecArray attached;
    // The target has no array of its own yet, so it takes over the object array beneath the other
    // layer, not the layer itself.
    attached.Assign(over);
    EXPECT_EQ(attached.GetObArray(), &base.array);
    EXPECT_EQ(Ids(attached), (std::vector<short>{10, 11, 12, 13, 14}));
}

TEST_F(RecArrayTest, SortingKeepsTheSelectionOrderOfTies)
{
    Base values;
    for (short n : {1, 5, 3, 5, 2})
        values.array.Add(Item(n));
    // The two 5s are told apart by their positions.
    QvFieldValue(kName, static_cast<QvSoftRec*>(values.array.GetAt(1))).AssignText("first");
    QvFieldValue(kName, static_cast<QvSoftRec*>(values.array.GetAt(3))).AssignText("second");
    for (int i : {1, 3})
        ASSERT_EQ(static_cast<QvSoftRec*>(values.array.GetAt(i))->VerifyAndApply(), 1);

    QvSortRecArray descending(&values.array);
    // In descending order a later value that is not less than the best so far replaces it. In 1,
    // 5, 3, 5, 2 the second 5 thus wins the first pass and lands ahead of the first 5.
    descending.Sort(kId, FALSE);
    std::vector<std::string> names;
    for (int i = 0; i < descending.GetSize(); ++i)
        names.push_back(static_cast<const char*>(QvFieldValue(kName, descending.GetAt(i)).AsText()));
    EXPECT_EQ(names, (std::vector<std::string>{"second", "first", "", "", ""}));

    QvSortRecArray ascending(&values.array);
    ascending.Sort(kId, TRUE);
    names.clear();
    std::vector<short> ids;
    for (int i = 0; i < ascending.GetSize(); ++i) {
        ids.push_back(Id(ascending.GetAt(i)));
        names.push_back(static_cast<const char*>(QvFieldValue(kName, ascending.GetAt(i)).AsText()));
    }
    EXPECT_EQ(ids, (std::vector<short>{1, 2, 3, 5, 5}));
    // Selection sort is not stable: the swap moved the first 5 behind the second.
    EXPECT_EQ(names[3], "second");
    EXPECT_EQ(names[4], "first");
}

// The order lstrcmpA gives in the same selection sort.
std::vector<std::string> Reference(std::vector<std::string> texts, bool bAscending)
{
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const bool bLess = ::lstrcmpA(texts[j].c_str(), texts[best].c_str()) < 0;
            // Ascending keeps the earliest of equal texts, while descending moves on to the
            // latest, because !bLess is also true for a tie.
            if (bAscending ? bLess : !bLess)
                best = j;
        }
        std::swap(texts[i], texts[best]);
    }
    return texts;
}

TEST_F(RecArrayTest, TextsSortAsLstrcmpOrdersThem)
{
    // The texts mix case, digits, punctuation and an accented letter, where lstrcmpA differs from
    // a plain byte comparison. Its order depends on the user's locale, so the expected list is
    // computed at run time. The accented literal is split because the c after \xE9 would otherwise
    // be read as another hex digit.
    const std::vector<std::string> texts = {
        "apple", "Banana", "banana", "_under", "a-b", "ab", "Ab", "a b", "10", "9", "zeta", "Zeta", "\xE9" "clair",
        "eclair", "Apple", "apple", "co-op", "coop", "", " lead", "A1", "a10", "a2", "~tilde", "'quote", "MAIN", "Main",
    };
    Base names;
    for (const auto& t : texts)
        names.array.Add(Item(1, t.c_str()));
    for (bool bAscending : {true, false}) {
        SCOPED_TRACE(bAscending);
        QvSortRecArray sorted(&names.array);
        sorted.Sort(kName, bAscending);
        std::vector<std::string> got;
        for (int i = 0; i < sorted.GetSize(); ++i)
            got.push_back(static_cast<const char*>(QvFieldValue(kName, sorted.GetAt(i)).AsText()));
        EXPECT_EQ(got, Reference(texts, bAscending));
    }
}

TEST_F(RecArrayTest, SearchesFindTheFirstMatch)
{
    Base named;
    for (const char* n : {"Main", "Sub", "Main"})
        named.array.Add(Item(7, n));
    QvRecArray layer(&named.array);
    EXPECT_EQ(FindRecordByText(kName, "Main", layer), 0);
    // The text search is case sensitive.
    EXPECT_EQ(FindRecordByText(kName, "main", layer), -1);
    EXPECT_EQ(FindRecordByText(kName, "Sub", layer), 1);
    QvRecArray items(&base.array);
    EXPECT_EQ(FindRecordByInt32(kId, 13, items), 3);
    EXPECT_EQ(FindRecordByInt32(kId, 99, items), -1);
    std::unique_ptr<QvSoftRec> probe(Item(12));
    EXPECT_EQ(FindRecordByValue(kId, QvFieldValue(kId, probe.get()), items), 2);
    QvSortRecArray sorted(&base.array);
    sorted.Sort(kId, FALSE);
    // The index returned is the position in the sorted view: 14, 13, 12 puts 12 at 2.
    EXPECT_EQ(FindSortedRecordByValue(kId, QvFieldValue(kId, probe.get()), sorted), 2);

    // With no array attached, even 0 and the empty text must report -1 rather than match some
    // default value.
    QvRecArray empty;
    EXPECT_EQ(FindRecordByInt32(kId, 0, empty), -1);
    EXPECT_EQ(FindRecordByText(kName, "", empty), -1);
    EXPECT_EQ(FindRecordByKey(kName, 25300, empty), -1);
    EXPECT_EQ(FindRecordByValue(kId, QvFieldValue(kId, probe.get()), empty), -1);
}

// A data-linked item whose commit answers are scripted.
class TestItem : public QvSoftRecDataLink {
public:
    explicit TestItem(WORD wDefId) : QvSoftRecDataLink(wDefId) {}
    int CommitAdd() override
    {
        ++adds;
        return addAnswer;
    }
    int CommitRemove() override
    {
        ++removes;
        return removeAnswer;
    }
    // Static, because a commit makes records through the factory and the test holds no pointer to
    // them. The values outlive a test, so SetUp clears the counters and each test sets both
    // answers itself.
    static int addAnswer, removeAnswer, adds, removes;
};
int TestItem::addAnswer = 1;
int TestItem::removeAnswer = 1;
int TestItem::adds = 0;
int TestItem::removes = 0;

class CommitTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        // Supplies the data-linked records the code under test asks for, so that an added entry
        // ends up as a TestItem with scripted answers.
        services.makeRecord = [](WORD wId) -> QvSoftRecDataLink* { return new TestItem(wId); };
        TestItem::adds = TestItem::removes = 0;
        for (short n : {1, 2, 3}) {
            auto* p = new TestItem(kItem);
            QvFieldValue(kId, p).AssignInt16(n);
            EXPECT_EQ(p->VerifyAndApply(), 1);
            real.array.Add(p);
        }
    }
    Base real;
};

// Two of three changes are refused: the edit to 0 by the field's range, which gives the one
// message, and the addition by the scripted 0. The removal of 3 is accepted, so Commit returns 2
// and the real ids are 1 and 2.
TEST_F(CommitTest, EveryRefusalIsCountedAndLeavesItsEntry)
{
    TestItem::addAnswer = 0;
    TestItem::removeAnswer = 1;
    QvRecArray pending(&real.array);
    QvFieldValue(kId, pending.GetAt(0)).AssignInt16(0);  // refused by the item's rules
    pending.Add(Item(7));
    pending.RemoveAt(2);
    // The commit is called on a layer above the one with the changes; it is the changes in pending
    // that reach the real records.
    QvRecArray layer(&pending);
    EXPECT_EQ(layer.Commit(), 2);
    EXPECT_EQ(TestItem::adds, 1);
    EXPECT_EQ(TestItem::removes, 1);
    EXPECT_EQ(real.Ids(), (std::vector<short>{1, 2}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"The field 'ID' must be between 1 and 3000."});
}

TEST_F(CommitTest, AcceptedChangesReachTheRealRecords)
{
    TestItem::addAnswer = 1;
    TestItem::removeAnswer = 0;
    QvRecArray pending(&real.array);
    QvFieldValue(kId, pending.GetAt(1)).AssignInt16(20);
    pending.Add(Item(7, "added"));
    pending.RemoveAt(0);
    QvRecArray layer(&pending);
    // The one refusal is the scripted removal, so 1 stays at index 0 and the real array becomes 1,
    // 20, 3, 7.
    EXPECT_EQ(layer.Commit(), 1);
    ASSERT_EQ(real.array.GetSize(), 4);
    EXPECT_EQ(Id(static_cast<QvSoftRec*>(real.array.GetAt(1))), 20);
    // Looks at the stored field data as well, to show that the edit was applied to the real record
    // and is not just a pending value.
    EXPECT_EQ(*static_cast<short*>(static_cast<QvSoftRec*>(real.array.GetAt(1))->GetFieldData(kId)), 20);
    auto* pAdded = static_cast<QvSoftRec*>(real.array.GetAt(3));
    EXPECT_NE(dynamic_cast<TestItem*>(pAdded), nullptr);
    EXPECT_EQ(Id(pAdded), 7);
    EXPECT_STREQ(QvFieldValue(kName, pAdded).AsText(), "added");
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
