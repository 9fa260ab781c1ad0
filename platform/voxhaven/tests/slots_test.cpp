// Every slot of the three components called by position, as their callers
// call them.
#include "vxtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace vxtest {
namespace {

// Calls COM objects by vtable position instead of by method name, so that a slot that moved or
// went missing shows as a wrong result. A test creates an object, lists rows of slot, label, call
// and expected outcome, and hands them to CheckSlots, which runs them in the order listed and then
// probes the positions left over. Rows share one object, so their order matters: the login stands
// before the search. The lambdas write results into the test's locals by reference, to be checked
// and freed afterwards. Interface queries, module unloading and a creation switch are tested
// without rows.
struct SlotRow {
    int slot;
    const char* what;
    std::function<HRESULT(void*)> call;
    bool succeeds;
};

// Slots with no row answer E_NOTIMPL, up to the last slot of the interface.
void CheckSlots(void* p, int lastSlot, const std::vector<SlotRow>& rows) {
    std::set<int> used;
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.slot) + " " + row.what);
        used.insert(row.slot);
        const HRESULT hr = row.call(p);
        // Compares success alone, so S_FALSE would pass for S_OK. The check does not stop the
        // loop: a row that fails is reported with its slot and label, and the rows after it still
        // run.
        EXPECT_EQ(SUCCEEDED(hr), row.succeeds) << std::hex << hr;
    }
    // Slots 0 to 6 are IUnknown's three methods and IDispatch's four, so an interface's own begin
    // at 7. With lastSlot 11 and rows for 10 and 11, the slots probed here are 7, 8 and 9.
    for (int slot = 7; slot <= lastSlot; ++slot) {
        if (used.count(slot))
            continue;
        SCOPED_TRACE(slot);
        EXPECT_EQ(CallSlot(p, slot), E_NOTIMPL);
    }
}

TEST(Slots, LDAPBeanByPosition) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    const std::string suffix = Server().Setting("suffix");
    Bstr server(kServer), empty(""), sfx(suffix), user("7001"), location("2"), blank(" "), ctx(ContextId());
    Bstr filter("(&(objectclass=SYSTEMSERVICEPROF)(sysserviceid=3))"), attrs("sysserviceid,vernum");
    // In the list, {value} parts a name from its value and {attrib} one pair from the next:
    // customerid is 1 and appname is Slot.
    Bstr dn("appid=2300+sysserviceid=32," + suffix), list("customerid~{value}~1~{attrib}~appname~{value}~Slot");
    Bstr ended("slots-logout-session-7001");
    Bstr modify("appname~{value}~Slot Two"), lockText("(&(objectclass=APPLICATION)(apppreviousvernum=65535))");
    BSTR line = nullptr, returned = nullptr, context = nullptr;
    IVxErrorCollection* errors = nullptr;
    // Add, Modify and Delete work on the same dn in that order, so the entry is gone again at the
    // end. Of the slots 7 to 20, 18 is the one without a row and has to answer E_NOTIMPL.
    std::vector<SlotRow> rows = {
        {20, "SetSSL 0", [&](void* p) { return CallSlot(p, 20, 0L); }, true},
        {15, "SetCertificateName", [&](void* p) { return CallSlot(p, 15, (BSTR)server); }, true},
        {16, "CheckServerCertificate", [&](void* p) { return CallSlot(p, 16, (BSTR)server, (BSTR)empty); }, false},
        {7, "Login", [&](void* p) {
             // p is a void pointer, so the compiler has no method declaration to convert the
             // arguments by. The casts and the L suffixes give them the types the slot takes.
             return CallSlot(p, 7, 1L, (BSTR)server, 389L, 636L, (BSTR)empty, (BSTR)sfx, (BSTR)user, (BSTR)location,
                             (BSTR)blank, (BSTR)ctx); }, true},
        {13, "GetContextID", [&](void* p) { return CallSlot(p, 13, &context); }, true},
        {9, "Search", [&](void* p) {
             return CallSlot(p, 9, (BSTR)sfx, 2L, (BSTR)filter, (BSTR)attrs, (short)0, (BSTR)empty, 0L, (BSTR)ctx); },
         true},
        {10, "GetNext", [&](void* p) { return CallSlot(p, 10, &line); }, true},
        {8, "Add", [&](void* p) { return CallSlot(p, 8, (BSTR)ctx, (BSTR)dn, (BSTR)list, &returned); }, true},
        {11, "Modify", [&](void* p) { return CallSlot(p, 11, (BSTR)dn, (BSTR)modify, (BSTR)ctx); }, true},
        {12, "Delete", [&](void* p) { return CallSlot(p, 12, (BSTR)dn, (BSTR)ctx); }, true},
        {19, "Unlock of an application that has none", [&](void* p) {
             return CallSlot(p, 19, (BSTR)sfx, 2L, 1L, 2100L, (BSTR)lockText, 1L, (BSTR)ctx); }, true},
        {17, "GetLastError", [&](void* p) { return CallSlot(p, 17, &errors); }, true},
        // A session of its own: the others' tests need the fixtures' session.
        {14, "Logout", [&](void* p) { return CallSlot(p, 14, (BSTR)ended); }, true},
    };
    CheckSlots(bean, 20, rows);
    EXPECT_EQ(Text(context), ContextId());
    // The values come in the order of attrs: sysserviceid 3, as the filter asked, then vernum 5.0.
    EXPECT_EQ(Text(line), "3~{value}~5.0");
    ASSERT_NE(errors, nullptr);
    errors->Release();
    // The strings the slots returned are the caller's to free. SysFreeString accepts null, so a
    // row that failed and left its pointer unset needs no check here.
    SysFreeString(line);
    SysFreeString(returned);
    SysFreeString(context);
    bean->Release();
}

TEST(Slots, ErrorCollectionAndEntryByPosition) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    Bstr ctx("not-a-session");
    // A delete under a session that does not exist fails, which leaves the one error that the
    // collection and its entry are read from below.
    EXPECT_LT(bean->Delete(ctx, ctx), 0);
    IVxErrorCollection* c = nullptr;
    ASSERT_EQ(S_OK, CallSlot(bean, 17, &c));
    long count = 0;
    IVxErrorEntry* e = nullptr;
    CheckSlots(c, 11,
               {{10, "Count", [&](void* p) { return CallSlot(p, 10, &count); }, true},
                {11, "Item", [&](void* p) { return CallSlot(p, 11, 0L, &e); }, true}});
    EXPECT_EQ(count, 1);
    ASSERT_NE(e, nullptr);
    long code = 0, level = 0;
    BSTR attribute = nullptr, text1 = nullptr, text2 = nullptr;
    // The entry's getters stand on the odd slots from 7 to 15; 8, 10, 12 and 14 have no row and
    // must answer E_NOTIMPL.
    CheckSlots(e, 15,
               {{7, "Code", [&](void* p) { return CallSlot(p, 7, &code); }, true},
                {9, "Level", [&](void* p) { return CallSlot(p, 9, &level); }, true},
                {11, "Attribute", [&](void* p) { return CallSlot(p, 11, &attribute); }, true},
                {13, "Text1", [&](void* p) { return CallSlot(p, 13, &text1); }, true},
                {15, "Text2", [&](void* p) { return CallSlot(p, 15, &text2); }, true}});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(Text(text1), "NoSession");
    IVxErrorEntry* beyond = nullptr;
    // Item counts from 0: with a count of 1, index 0 gave the entry above and index 1 is already
    // past the end.
    EXPECT_EQ(CallSlot(c, 11, 1L, &beyond), E_INVALIDARG);
    EXPECT_EQ(beyond, nullptr);
    SysFreeString(attribute);
    SysFreeString(text1);
    SysFreeString(text2);
    e->Release();
    c->Release();
    bean->Release();
}

TEST(Slots, ConfigWizardByPosition) {
    IVxConfigWizard* cw = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(cw, nullptr);
    Bstr empty(""), code("32"), server(kServer), ctx(ContextId()), user("7001");
    BSTR suffix = nullptr;
    long id = -1;
    CheckSlots(cw, 45,
               {{28, "Connect", [&](void* p) { return CallSlot(p, 28, (BSTR)ctx, (BSTR)code, (BSTR)server); }, true},
                {33, "GetUnusedAppID", [&](void* p) { return CallSlot(p, 33, (BSTR)ctx, (BSTR)user, 1L, &id); }, true},
                {40, "StartVersionManager", [&](void* p) { return CallSlot(p, 40, (BSTR)ctx, (BSTR)user, 0L, 0L); }, true},
                {41, "CleanUpDeleted", [&](void* p) { return CallSlot(p, 41, (BSTR)ctx, (BSTR)user, 0L); }, true},
                {45, "GetLdapSuffix", [&](void* p) { return CallSlot(p, 45, &suffix); }, true}});
    // Both bounds are allowed. The -1 that id starts with lies outside them, so a call that
    // succeeds without writing the id fails here.
    EXPECT_GE(id, 1000);
    EXPECT_LE(id, 49999);
    EXPECT_EQ(Text(suffix), Server().Setting("suffix"));
    SysFreeString(suffix);
    cw->Release();
}

TEST(Slots, FileTransferByPosition) {
    HeldLock held(2100);  // its record is sent below
    IVxFileTransfer* ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer);
    ASSERT_NE(ft, nullptr);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string local = std::string(folder) + "vxslots.ed", back = std::string(folder) + "vxslots.back";
    {
        // The file is opened without sharing, so the handle must be closed before SendFile's row
        // can read the file.
        HANDLE h = CreateFileA(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, "design", 6, &n, nullptr);
        CloseHandle(h);
    }
    Bstr code("32"), s1("vxfilexfer"), s2("_VXAOSFile_"), server(kServer), ctx(ContextId()), user("7001"),
        l(local), b(back), path("\\tests\\slots\\app.ed"), misa("\\mmfs\\c1\\a2100\\v50100");
    long same = 0;
    // SendFile stands before ReceiveFile, though its slot number is higher, because the file
    // received is the one just sent. ReceiveTimeStamp likewise goes before CompareTimeStamps,
    // which must then find the two stamps the same.
    CheckSlots(ft, 18,
               {{7, "Connect", [&](void* p) {
                     return CallSlot(p, 7, (BSTR)ctx, (BSTR)code, (BSTR)s1, (BSTR)s2, (BSTR)server); }, true},
                {9, "SendFile", [&](void* p) { return CallSlot(p, 9, (BSTR)ctx, (BSTR)user, (BSTR)l, (BSTR)path); }, true},
                {8, "ReceiveFile", [&](void* p) { return CallSlot(p, 8, (BSTR)ctx, (BSTR)user, (BSTR)path, (BSTR)b); }, true},
                {10, "SendRecord", [&](void* p) {
                     return CallSlot(p, 10, (BSTR)ctx, (BSTR)user, (BSTR)l, (BSTR)misa, 12L, 1L, 2L); }, true},
                {17, "ReceiveTimeStamp", [&](void* p) {
                     return CallSlot(p, 17, (BSTR)ctx, (BSTR)user, (BSTR)l, (BSTR)path); }, true},
                {18, "CompareTimeStamps", [&](void* p) {
                     return CallSlot(p, 18, (BSTR)ctx, (BSTR)user, (BSTR)l, (BSTR)path, &same); }, true}});
    EXPECT_EQ(same, 1);
    HANDLE h = CreateFileA(back.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char got[16] = "";
    DWORD n = 0;
    ReadFile(h, got, sizeof got, &n, nullptr);
    CloseHandle(h);
    // The buffer holds 16 bytes and the text has 6, so extra bytes in the returned file would show
    // as a difference too.
    EXPECT_EQ(std::string(got, n), "design");
    DeleteFileA(local.c_str());
    DeleteFileA(back.c_str());
    ft->Release();
}

TEST(Slots, OtherInterfacesAreRefused) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    struct Row {
        const char* what;
        const IID* iid;
        HRESULT expected;
    } rows[] = {
        {"IUnknown", &IID_IUnknown, S_OK},
        {"IDispatch", &IID_IDispatch, S_OK},
        {"its own", &IID_IVxLDAPBean, S_OK},
        {"the configuration client's", &IID_IVxConfigWizard, E_NOINTERFACE},
        {"the file-transfer client's", &IID_IVxFileTransfer, E_NOINTERFACE},
        {"IClassFactory", &IID_IClassFactory, E_NOINTERFACE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        void* p = nullptr;
        EXPECT_EQ(bean->QueryInterface(*row.iid, &p), row.expected);
        // A refused query must leave the pointer null; a granted one hands out a reference, which
        // is released below.
        EXPECT_EQ(p != nullptr, row.expected == S_OK);
        if (p)
            static_cast<IUnknown*>(p)->Release();
    }
    HRESULT hr = S_OK;
    // The component exists but lacks the interface asked for. hr starts as S_OK, so the
    // E_NOINTERFACE has to come from the creation.
    EXPECT_EQ(Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxFileTransfer, &hr), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    // Starts at a value other than 0, so that the 0 expected below proves the call wrote it.
    UINT count = 5;
    EXPECT_EQ(bean->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    bean->Release();
}

TEST(Slots, UnloadableAfterTheLastRelease) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    // GetModuleHandleA finds a module without loading it, so the bean has to be created first.
    HMODULE module = GetModuleHandleA("voxhaven.dll");
    ASSERT_NE(module, nullptr);
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    IVxErrorCollection* errors = nullptr;
    ASSERT_EQ(bean->GetLastError(&errors), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    bean->Release();
    EXPECT_EQ(canUnload(), S_FALSE);  // the collection is still held
    errors->Release();
    // The answer covers the whole module, so an object that an earlier test in the same process
    // failed to release would also make this fail.
    EXPECT_EQ(canUnload(), S_OK);
}

TEST(Slots, ACreationSwitchRefusesOnlyTheNamedComponent) {
    SetEnvironmentVariableA("QV_VOXHAVEN_FAIL_CREATE", VX_PROGID_FILETRANSFER);
    HRESULT hr = S_OK;
    IVxFileTransfer* ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, &hr);
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    // Cleared before the first assertion: a failed ASSERT leaves the test at once, and the switch
    // would stay set for the tests that follow.
    SetEnvironmentVariableA("QV_VOXHAVEN_FAIL_CREATE", nullptr);
    EXPECT_EQ(ft, nullptr);
    EXPECT_LT(hr, 0);
    ASSERT_NE(bean, nullptr);
    bean->Release();
    // With the variable cleared, the same component can be created again in the same process, so
    // the refusal does not outlast the switch.
    ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer);
    ASSERT_NE(ft, nullptr);
    ft->Release();
}

}  // namespace
}  // namespace vxtest
