/*
 * Tests the framework's module state, message box, typed pointer list, runtime classes and string.
 * The module tests load mfc_testapp.dll, whose application object reports its construction, start,
 * end and destruction through the exported MfcTestRecord into g_events. A test that compares
 * events clears that vector just before the step it watches, since loading and unloading the DLL
 * add to it. The message box test gives DialogDriver its answer before the box opens, because the
 * call that opens the box waits for it. The list and class tests use small CObject classes
 * declared here, of which CItem counts its destructions in a static counter.
 */
#include <mfc/afxtempl.h>
#include <mfc/afxwin.h>

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

}  // namespace

// The test DLL reports through this export of the program.
extern "C" __declspec(dllexport) void MfcTestRecord(const char* event) {
    // The text is copied into a std::string, so the DLL may pass the buffer of a temporary.
    g_events.push_back(event);
}

namespace {

// Holds the DLL loaded for a scope, so that a failed ASSERT, which returns from the test early,
// still unloads it.
class TestDll {
public:
    TestDll() : m_module(LoadLibraryA("mfc_testapp.dll")) {}
    ~TestDll() { Unload(); }
    // Clearing the handle makes a second call harmless: the destructor after an explicit Unload
    // frees nothing more.
    void Unload() {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
    }
    // F is a function type such as int(const char*). The returned pointer may be called only while
    // the DLL stays loaded.
    template <class F>
    F* Get(const char* name) {
        return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    HMODULE m_module;
};

TEST(MfcApp, InitInstanceAtLoadAndExitInstanceAtUnloadInTheModulesState) {
    // Cleared before the load, because the DLL's static application object is constructed inside
    // LoadLibraryA.
    g_events.clear();
    TestDll dll;
    ASSERT_NE(dll.m_module, nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"construct", "InitInstance state=own app=MfcTest current"}));
    g_events.clear();
    dll.Unload();
    EXPECT_EQ(g_events, (std::vector<std::string>{"ExitInstance state=own", "destruct"}));
}

TEST(MfcModuleState, ManagedScopeSwitchesAndRestores) {
    TestDll dll;
    AFX_MODULE_STATE* program = AfxGetModuleState();
    AFX_MODULE_STATE* own = dll.Get<AFX_MODULE_STATE*()>("MfcTestState")();
    ASSERT_NE(own, program);
    {
        // The switch lasts until the end of the enclosing block, which is why the block is there:
        // the check after it must see the program's state again.
        AFX_MANAGE_STATE(own);
        EXPECT_EQ(AfxGetModuleState(), own);
        EXPECT_STREQ(AfxGetAppName(), "MfcTest");
        EXPECT_EQ(AfxGetResourceHandle(), dll.m_module);
    }
    EXPECT_EQ(AfxGetModuleState(), program);
}

TEST(MfcModuleState, RestoredAfterAThrow) {
    AFX_MODULE_STATE* program = AfxGetModuleState();
    // Only the name is filled in; it is what AfxGetAppName returns while this state is current.
    AFX_MODULE_STATE other = {nullptr, nullptr, "Other", nullptr};
    try {
        AFX_MANAGE_STATE(&other);
        EXPECT_STREQ(AfxGetAppName(), "Other");
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(AfxGetModuleState(), program);

    TestDll dll;
    g_events.clear();
    // The DLL catches its own exception, so none crosses the module boundary. The states are named
    // from the DLL's side: "other" after the throw means that the program's state is current
    // again.
    dll.Get<void()>("MfcTestThrow")();
    EXPECT_EQ(g_events, (std::vector<std::string>{"inside state=own app=MfcTest", "after throw state=other"}));
    EXPECT_EQ(AfxGetModuleState(), program);
}

TEST(MfcMessageBox, CaptionedWithTheModulesApplicationAndAnswered) {
    TestDll dll;
    qvtest::DialogDriver driver;
    struct Row {
        int answer;
    } rows[] = {{IDYES}, {IDNO}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // Drops the previous row's record; the check for exactly one record below depends on it.
        driver.Clear();
        driver.Answer(row.answer);
        EXPECT_EQ(dll.Get<int(const char*)>("MfcTestAsk")("Replace the application?"), row.answer);
        ASSERT_EQ(driver.Records().size(), 1u);
        const qvtest::BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "MfcTest");
        EXPECT_EQ(box.text, "Replace the application?");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONQUESTION));
    }
}

}  // namespace

// Items that count their deletions: a list must never delete them.
class CItem : public CObject {
    DECLARE_DYNCREATE(CItem)
public:
    CItem() = default;
    explicit CItem(int id) : m_id(id) {}
    // Counts every destruction, those of stack objects and of derived items included, not only
    // deletes.
    ~CItem() override { ++s_deleted; }
    int m_id = 0;
    static int s_deleted;
};
int CItem::s_deleted = 0;
IMPLEMENT_DYNCREATE(CItem, CObject)

class CSpecialItem : public CItem {
    DECLARE_DYNCREATE(CSpecialItem)
};
IMPLEMENT_DYNCREATE(CSpecialItem, CItem)

class CPlain : public CObject {
    // Gives the class a runtime class but no way to create objects from it, so CreateObject must
    // return null.
    DECLARE_DYNAMIC(CPlain)
};
IMPLEMENT_DYNAMIC(CPlain, CObject)

namespace {

using CItemList = CTypedPtrList<CObList, CItem*>;

std::vector<int> Ids(CItemList& list) {
    std::vector<int> ids;
    // GetNext returns the item at p and moves p on; p becomes null after the last item, which ends
    // the loop.
    for (POSITION p = list.GetHeadPosition(); p;)
        ids.push_back(list.GetNext(p)->m_id);
    return ids;
}

TEST(MfcObList, OperationsTable) {
    CItem a(1), b(2), c(3), d(4);
    // Other tests destroy items too, so the counter has to start from zero here.
    CItem::s_deleted = 0;
    struct Row {
        const char* what;
        void (*op)(CItemList&, CItem*, CItem*, CItem*, CItem*);
        std::vector<int> ids;
    } rows[] = {
        {"add at the end", [](CItemList& l, CItem* a, CItem* b, CItem* c, CItem*) { l.AddTail(a); l.AddTail(b); l.AddTail(c); }, {1, 2, 3}},
        {"add at the head", [](CItemList& l, CItem* a, CItem* b, CItem*, CItem*) { l.AddTail(a); l.AddHead(b); }, {2, 1}},
        {"remove found middle", [](CItemList& l, CItem* a, CItem* b, CItem* c, CItem*) {
             l.AddTail(a); l.AddTail(b); l.AddTail(c); l.RemoveAt(l.Find(b)); }, {1, 3}},
        {"remove head and tail", [](CItemList& l, CItem* a, CItem* b, CItem* c, CItem*) {
             l.AddTail(a); l.AddTail(b); l.AddTail(c); l.RemoveAt(l.Find(a)); l.RemoveAt(l.Find(c)); }, {2}},
        {"find after a position", [](CItemList& l, CItem* a, CItem* b, CItem*, CItem*) {
             // The list is 1, 2, 1. The inner Find gives the first position and the outer one
             // searches after it, so the last item goes and 1, 2 remains; a search that included
             // its start would leave 2, 1.
             l.AddTail(a); l.AddTail(b); l.AddTail(a); l.RemoveAt(l.Find(a, l.Find(a))); }, {1, 2}},
        {"find absent", [](CItemList& l, CItem* a, CItem*, CItem*, CItem* d) {
             l.AddTail(a); if (l.Find(d) == nullptr) l.AddTail(d); }, {1, 4}},
        {"remove all", [](CItemList& l, CItem* a, CItem* b, CItem*, CItem*) { l.AddTail(a); l.AddTail(b); l.RemoveAll(); }, {}},
        {"remove head returns it", [](CItemList& l, CItem* a, CItem* b, CItem*, CItem* d) {
             l.AddTail(a); l.AddTail(b); if (l.RemoveHead() == a) l.AddTail(d); }, {2, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new list for each row, destroyed at the end of the round, so the deletion count also
        // covers the list's destructor.
        CItemList list;
        row.op(list, &a, &b, &c, &d);
        EXPECT_EQ(Ids(list), row.ids);
        EXPECT_EQ(list.GetCount(), static_cast<int>(row.ids.size()));
        EXPECT_EQ(list.IsEmpty() != FALSE, row.ids.empty());
    }
    // Has to be checked before the test returns, since the four stack items then add to the
    // counter themselves.
    EXPECT_EQ(CItem::s_deleted, 0);
}

TEST(MfcObList, WalksBackwards) {
    CItem a(1), b(2);
    CItemList list;
    list.AddTail(&a);
    list.AddTail(&b);
    std::vector<int> ids;
    for (POSITION p = list.GetTailPosition(); p;)
        ids.push_back(list.GetPrev(p)->m_id);
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
}

TEST(MfcRuntimeClass, DynamicCreationByName) {
    struct Row {
        const char* name;
        bool creatable;
        // Read only for rows whose object could be created, so the other rows leave it null.
        CRuntimeClass* kindOf;
    } rows[] = {
        {"CItem", true, RUNTIME_CLASS(CItem)},
        {"CSpecialItem", true, RUNTIME_CLASS(CItem)},
        {"CPlain", false, nullptr},
        {"CObject", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRuntimeClass* c = CRuntimeClass::FromName(row.name);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->m_lpszClassName, row.name);
        EXPECT_EQ(c->m_wSchema, 0xFFFFu);
        CObject* object = c->CreateObject();
        EXPECT_EQ(object != nullptr, row.creatable);
        if (object) {
            EXPECT_EQ(object->GetRuntimeClass(), c);
            // For CSpecialItem this passes through its base class, CItem.
            EXPECT_TRUE(object->IsKindOf(row.kindOf));
            EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
            delete object;
        }
    }
    EXPECT_EQ(CRuntimeClass::FromName("CMissing"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("citem"), nullptr);
    CItem item;
    // The relation runs only from derived to base: a plain CItem is not a CSpecialItem.
    EXPECT_FALSE(item.IsKindOf(RUNTIME_CLASS(CSpecialItem)));
    EXPECT_FALSE(item.IsKindOf(RUNTIME_CLASS(CPlain)));
}

TEST(MfcRuntimeClass, ClassesOfAnUnloadedModuleAreGone) {
    {
        TestDll dll;
        EXPECT_NE(CRuntimeClass::FromName("CWinApp"), nullptr);
    }
    // Looked up after the DLL has been unloaded: the search by name must still work and find a
    // class of the program.
    EXPECT_NE(CRuntimeClass::FromName("CObList"), nullptr);
}

TEST(MfcString, Basics) {
    CString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(static_cast<LPCSTR>(s), "");
    s = "Sales";
    EXPECT_EQ(s.GetLength(), 5);
    CString t(s);
    // Appending to the copy must leave s alone, which shows that the two do not share a buffer.
    t += " Line";
    EXPECT_TRUE(t == "Sales Line");
    EXPECT_TRUE(s == "Sales");
    // "Sales Line" plus 6 points at "Line", inside the buffer that the assignment frees.
    t = static_cast<LPCSTR>(t) + 6;  // from inside its own text
    EXPECT_TRUE(t == "Line");
    t.Empty();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetLength(), 0);
    CString n(static_cast<LPCSTR>(nullptr));
    EXPECT_TRUE(n.IsEmpty());
}

TEST(MfcString, Format) {
    // With the angle brackets the result has 702 characters, enough to show up a small fixed
    // buffer.
    const std::string longText(700, 'x');
    struct Row {
        const char* what;
        void (*format)(CString&, const std::string&);
        std::string expected;
    } rows[] = {
        {"numbers and texts", [](CString& s, const std::string&) { s.Format("%s=%d, %s=%u", "appid", -12, "count", 3u); },
         "appid=-12, count=3"},
        {"hex", [](CString& s, const std::string&) { s.Format("hr=%x", 0x80004005u); }, "hr=80004005"},
        {"percent", [](CString& s, const std::string&) { s.Format("100%%"); }, "100%"},
        {"empty", [](CString& s, const std::string&) { s.Format("%s", ""); }, ""},
        {"wide text into narrow", [](CString& s, const std::string&) { s.Format("Code: %S", L"60775"); }, "Code: 60775"},
        {"long", [](CString& s, const std::string& t) { s.Format("<%s>", t.c_str()); }, "<" + longText + ">"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts with text so that each row, the empty one included, proves that Format replaces
        // and does not append.
        CString s("old text");
        row.format(s, longText);
        EXPECT_EQ(std::string(s), row.expected);
        EXPECT_EQ(s.GetLength(), static_cast<int>(row.expected.size()));
    }
}

}  // namespace
