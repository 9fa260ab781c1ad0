// Imported libraries and header programs through the model's exports.
#include <owl/listimp.h>
#include <qvtest/dialogdriver.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model/page.h"
#include "modeltest.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Works with two programs: m_pProgram from the base fixture receives the imports, and m_pScratch
// stands for the program that a header is read into.
class ImportTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_pScratch = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        // Makes m_pProgram the current program whatever constructing the scratch program did.
        SetCurrentProgram(m_pProgram);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the scratch program goes first, then m_pProgram is made current
        // again before the base fixture takes it down.
        delete m_pScratch;
        SetCurrentProgram(m_pProgram);
        ProgramTest::TearDown();
    }
    ZelHandleType Me() const { return m_pProgram->GetHandle(); }

    TProgram* m_pScratch = nullptr;
};

TEST_F(ImportTest, LibrariesAreRecordedOnceUpperCased)
{
    // A writable array and not a literal, so that upper-casing done in place would show in the
    // check on name below.
    char name[] = "mylib";
    const char* page = ZelImportRLL(Me(), name, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page, "MYLIB");
    EXPECT_STREQ(name, "mylib") << "the caller's text is left alone";
    ASSERT_NE(FindSymbol("MYLIB", TYPE_LIBRARY, m_pProgram), nullptr);
    // Named, so it lasts to the end of the test and covers the page look-up that follows. One
    // import leaves two symbols called MYLIB, a library and an invisible page.
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    Symbol* pPage = FindSymbol("MYLIB", TYPE_PAGE, m_pProgram);
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->Invisible, 1);
    EXPECT_EQ(ZelGetPageType(Me(), "MYLIB"), 2);
    // A third spelling of the same name must lead to the existing entry; the count of 1 below
    // proves that no second one was made.
    EXPECT_STREQ(ZelImportRLL(Me(), "MyLib", nullptr), "MYLIB");

    TIListImp<char> list;
    // The list must not delete the entries it is filled with when it goes out of scope.
    list.OwnsElements(false);
    ZelGetRLList(Me(), &list);
    EXPECT_EQ(list.GetItemsInContainer(), 1);
    EXPECT_EQ(ZelImportAllRLLs(Me(), nullptr), 1);
}

// LIBX is chosen as a prefix of LIBXY. Matching pages on the bare name would take LIBXY.Sub as
// well; only what follows "LIBX." belongs to the library.
TEST_F(ImportTest, RemovingALibraryTakesOnlyItsOwnPages)
{
    ASSERT_NE(ZelImportRLL(Me(), "LIBX", nullptr), nullptr);
    ASSERT_NE(ZelImportRLL(Me(), "LIBXY", nullptr), nullptr);
    Symbol* sub = Add("LIBX.Sub", TYPE_PAGE, 1, 0);
    Symbol* other = Add("LIBXY.Sub", TYPE_PAGE, 1, 0);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ZelRLLInUse(Me(), "LIBX"), 0);
    EXPECT_EQ(ZelRemoveRLL(Me(), "LIBX"), 0);
    EXPECT_EQ(FindSymbol("LIBX", TYPE_LIBRARY, m_pProgram), nullptr);
    // A removed page is marked and not freed at once, which is why sub can still be read after the
    // removal.
    EXPECT_EQ(sub->Deleted, 1);
    EXPECT_EQ(other->Deleted, 0);
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    EXPECT_NE(FindSymbol("LIBXY", TYPE_PAGE, m_pProgram), nullptr);
    // Sets the reference count by hand to make the library count as used, then asks in lower case
    // to show that the name is matched without regard to case.
    FindSymbol("LIBXY", TYPE_PAGE, m_pProgram)->RefCnt = 1;
    EXPECT_EQ(ZelRLLInUse(Me(), "libxy"), 1);
    // Puts the count back so that the fixture tears down a page without references.
    FindSymbol("LIBXY", TYPE_PAGE, m_pProgram)->RefCnt = 0;
}

TEST_F(ImportTest, AMissingHeaderIsReported)
{
    const std::string logPath = "imports_test.log";
    {
        // The inner block closes the stream, so everything is written to the file before it is
        // opened for reading below.
        std::ofstream log(logPath);
        _appErrorExists = _clbFailure = 0;
        EXPECT_EQ(ZelImportHeader(Me(), m_pScratch->GetHandle(), "nothere.hdr", &log), 0);
        EXPECT_EQ(_appErrorExists, 1);
        EXPECT_EQ(_clbFailure, 1);
    }
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("ERROR: SERIOUS WARNING: Could not find include file: "), std::string::npos);
    // Only the tail of the path is compared; what stands before UPROG is left open.
    EXPECT_NE(text.str().find("UPROG\\nothere.hdr"), std::string::npos);
    std::remove(logPath.c_str());
    // Clears the global flags that the logged failure set, so they do not carry over into other
    // tests.
    _appErrorExists = _clbFailure = 0;

    DialogDriver driver;
    driver.Answer(IDOK);
    // This export takes no log, so the failure appears in a box and the answer is 2. Its caption
    // is "Error", not the product name.
    EXPECT_EQ(ZelRemoveHeader(Me(), m_pScratch->GetHandle(), "nothere.hdr"), 2);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "Error");
    EXPECT_EQ(GetCurrentProgram(), m_pProgram) << "the program is current again";
}

TEST_F(ImportTest, HeaderConstantsAreCopiedUnlessTheyClash)
{
    // The header's constants: one new, one that clashes with the program's
    // own, one replacing an earlier import.
    SetCurrentProgram(m_pScratch);
    // One record is filled anew for each name. AddSymbolNode returns the node in the program, and
    // the value 42 is attached to that node, not to the record.
    Symbol record;
    for (const char* name : {"Fresh", "Mine", "Again"}) {
        InitSymbol(&record, name, 1, 3, 1, 0, 3, 0, 0);
        Symbol* p = AddSymbolNode(&record, 3, 0, m_pScratch, nullptr);
        ASSERT_NE(p, nullptr);
        p->Variable = std::calloc(4, 1);
        *static_cast<int32_t*>(p->Variable) = 42;
    }
    SetCurrentProgram(m_pProgram);
    // Mine is left as the program's own symbol and so must win over the header. Again gets IsConst
    // 2, which marks it as replaceable by the import.
    Add("Mine");
    Symbol* again = Add("Again");
    again->IsConst = 2;
    again->RefCnt = 3;

    std::stringstream log;
    _appErrorExists = _clbFailure = 0;
    // Type 3 is the type all three constants were added under, so its root in the scratch program
    // leads to each of them.
    m_pScratch->ImportHeaderConstants(*m_pScratch->GetTypeRoot(3), m_pProgram, &log);
    EXPECT_NE(log.str().find("Couldn't import constant Mine from header file due to conflict with existing symbol."),
              std::string::npos);
    Symbol* fresh = FindSymbol("Fresh", 3, m_pProgram);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->IsConst, 1);
    EXPECT_EQ(fresh->CanDelete, 0);
    ASSERT_NE(fresh->Variable, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(fresh->Variable), 42);
    // Looked up again instead of using the old pointer, since the import may have put another node
    // in its place. IsConst has gone from 2 to 1, as for Fresh, while the count of 3 is carried
    // over.
    Symbol* replaced = FindSymbol("Again", 3, m_pProgram);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->IsConst, 1);
    EXPECT_EQ(replaced->RefCnt, 3) << "its references are kept";
    _appErrorExists = _clbFailure = 0;
}

TEST_F(ImportTest, ReimportingWhenAHeaderIsGone)
{
    // Only the symbol exists, with no file behind it, so importing it again has to fail.
    Symbol* header = Add("gone.hdr", TYPE_HEADER);
    ASSERT_NE(header, nullptr);
    Symbol* used = Add("Used");
    used->IsConst = 2;
    // The reference decides the outcome below: Used is kept and its IsConst falls from 2 to 0,
    // while Unused is marked deleted.
    used->RefCnt = 1;
    Symbol* unused = Add("Unused");
    unused->IsConst = 2;

    {
        // A batch stops and says why.
        std::stringstream log;
        _appErrorExists = _clbFailure = 0;
        // A global setting, held at 0 for this call only and then given back its earlier value.
        const int was = _UnconditionalBuild;
        _UnconditionalBuild = 0;
        // The stopped batch must leave the header and both constants in place, because the second
        // call below works on the same symbols.
        EXPECT_EQ(m_pProgram->ImportAllHeaders(m_pScratch, &log), 0);
        EXPECT_EQ(_appErrorExists, 1);
        _UnconditionalBuild = was;
    }
    // Without a log the header goes, unused constants go, used ones stay as
    // the program's own.
    DialogDriver driver;
    driver.Answer(IDOK);
    driver.Answer(IDOK);
    EXPECT_EQ(m_pProgram->ImportAllHeaders(m_pScratch, nullptr), 1);
    EXPECT_EQ(FindSymbol("gone.hdr", TYPE_HEADER, m_pProgram), nullptr);
    EXPECT_EQ(unused->Deleted, 1);
    EXPECT_EQ(used->Deleted, 0);
    EXPECT_EQ(used->IsConst, 0);
    // All the records are searched, so the order of the boxes does not matter; find() == 0 asks
    // that the text begin with the sentence.
    bool converted = false;
    for (const auto& r : driver.Records())
        converted = converted || r.text.find("Constant Used is being converted to a program native symbol.") == 0;
    EXPECT_TRUE(converted);
    _appErrorExists = _clbFailure = 0;
}

}  // namespace
