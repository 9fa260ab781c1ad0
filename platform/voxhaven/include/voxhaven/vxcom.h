// The server's client components as their callers see them: ProgIDs,
// interface ids and the method at every slot of each interface. The server
// link includes this header, and the stand-in components implement it.
//
// Each interface is dual: slots 0-2 are IUnknown's, 3-6 IDispatch's, and the
// methods below follow in slot order. A slot that no caller uses holds a
// reserved method that answers E_NOTIMPL. Every method answers an HRESULT,
// negative for a failure; texts travel as BSTRs, and an out text is freed by
// the caller.
#pragma once

#include <oaidl.h>
#include <objbase.h>

#define VX_PROGID_LDAPBEAN "Voxhaven.LDAPBean"
#define VX_PROGID_CONFIGWIZARD "Voxhaven.AOSClient_ConfigWizard"
#define VX_PROGID_FILETRANSFER "Voxhaven.AOSClient_FileTransfer"
#define VX_PROGID_PWDENCODER "Voxhaven.PwdEncoder"

// {6662CAB1-6237-11D4-A679-00C04F5C0826}
const IID IID_IVxLDAPBean = {0x6662cab1, 0x6237, 0x11d4, {0xa6, 0x79, 0x00, 0xc0, 0x4f, 0x5c, 0x08, 0x26}};
// {1D44B542-E594-11D4-A699-00C04F5C0826}
const IID IID_IVxConfigWizard = {0x1d44b542, 0xe594, 0x11d4, {0xa6, 0x99, 0x00, 0xc0, 0x4f, 0x5c, 0x08, 0x26}};
// {16D8C380-3381-11D5-99C8-A696BC993F21}
const IID IID_IVxFileTransfer = {0x16d8c380, 0x3381, 0x11d5, {0x99, 0xc8, 0xa6, 0x96, 0xbc, 0x99, 0x3f, 0x21}};
// {F6EC8808-18B6-4960-9490-4C4D565AF678}
const IID IID_IVxPwdEncoder = {0xf6ec8808, 0x18b6, 0x4960, {0x94, 0x90, 0x4c, 0x4d, 0x56, 0x5a, 0xf6, 0x78}};
// The bean's error collection and its entries (ours).
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F01}
const IID IID_IVxErrorCollection = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x01}};
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F02}
const IID IID_IVxErrorEntry = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x02}};

// The stand-in's class ids (ours).
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F10}
const CLSID CLSID_VxLDAPBean = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x10}};
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F11}
const CLSID CLSID_VxConfigWizard = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x11}};
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F12}
const CLSID CLSID_VxFileTransfer = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x12}};
// {7C1E2A40-3B5D-4E61-9A8F-2D4C6B0E1F13}
const CLSID CLSID_VxPwdEncoder = {0x7c1e2a40, 0x3b5d, 0x4e61, {0x9a, 0x8f, 0x2d, 0x4c, 0x6b, 0x0e, 0x1f, 0x13}};

#define VX_RESERVED(n) virtual HRESULT STDMETHODCALLTYPE Reserved##n() = 0;

// One entry of the bean's error collection. After a successful APPLICATION
// add, lock or commit the collection carries code 60775 with one entry per
// returned value: Attribute the name, Text1 the value.
struct IVxErrorEntry : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Code(long* pCode) = 0;  // 7
    VX_RESERVED(8)
    virtual HRESULT STDMETHODCALLTYPE get_Level(long* pLevel) = 0;  // 9
    VX_RESERVED(10)
    virtual HRESULT STDMETHODCALLTYPE get_Attribute(BSTR* pAttribute) = 0;  // 11
    VX_RESERVED(12)
    virtual HRESULT STDMETHODCALLTYPE get_Text1(BSTR* pText) = 0;  // 13
    VX_RESERVED(14)
    virtual HRESULT STDMETHODCALLTYPE get_Text2(BSTR* pText) = 0;  // 15
};

struct IVxErrorCollection : public IDispatch {
    VX_RESERVED(7)
    VX_RESERVED(8)
    VX_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pCount) = 0;                  // 10
    virtual HRESULT STDMETHODCALLTYPE Item(long index, IVxErrorEntry** ppEntry) = 0;  // 11
};

// "Voxhaven.LDAPBean": the directory. Reads go to the directory, writes and
// locks to the server, which answers them.
struct IVxLDAPBean : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Login(long flag, BSTR server, long port, long sslPort, BSTR certFolder,
                                            BSTR suffix, BSTR userId, BSTR locationId, BSTR password,
                                            BSTR contextId) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR contextId, BSTR dn, BSTR attrValList, BSTR* pReturned) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE Search(BSTR base, long scope, BSTR filter, BSTR attrList, short flag,
                                             BSTR orderBy, long reserved, BSTR contextId) = 0;  // 9
    // The next line, or a null line after the last.
    virtual HRESULT STDMETHODCALLTYPE GetNext(BSTR* pLine) = 0;                                  // 10
    virtual HRESULT STDMETHODCALLTYPE Modify(BSTR dn, BSTR attrValList, BSTR contextId) = 0;       // 11
    virtual HRESULT STDMETHODCALLTYPE Delete(BSTR dn, BSTR contextId) = 0;                       // 12
    virtual HRESULT STDMETHODCALLTYPE GetContextID(BSTR* pContextId) = 0;                        // 13
    virtual HRESULT STDMETHODCALLTYPE Logout(BSTR contextId) = 0;                                // 14
    // Ours: the name under which the server's certificate is installed
    // (certdb\<name>.cer), which the following secure connections must
    // present. Without one, a secure connection is refused (60811).
    virtual HRESULT STDMETHODCALLTYPE SetCertificateName(BSTR name) = 0;  // 15
    // Ours: whether a secure connection to the server would take the
    // certificate in the file by its dates and its name, before it is
    // installed: S_OK, or a failure with 60812 or 60813 (other reasons
    // 60814) in the error collection.
    virtual HRESULT STDMETHODCALLTYPE CheckServerCertificate(BSTR server, BSTR certificatePath) = 0;  // 16
    virtual HRESULT STDMETHODCALLTYPE GetLastError(IVxErrorCollection** ppErrors) = 0;  // 17
    VX_RESERVED(18)
    virtual HRESULT STDMETHODCALLTYPE Lock(BSTR suffix, long kind, long customerId, long applicationId,
                                           BSTR lockText, long unlock, BSTR contextId) = 0;  // 19
    virtual HRESULT STDMETHODCALLTYPE SetSSL(long on) = 0;                                   // 20
};

// "Voxhaven.AOSClient_ConfigWizard": the administration service. A failure
// sets the thread's error information to "code#text".
struct IVxConfigWizard : public IDispatch {
    VX_RESERVED(7) VX_RESERVED(8) VX_RESERVED(9) VX_RESERVED(10) VX_RESERVED(11) VX_RESERVED(12)
    VX_RESERVED(13) VX_RESERVED(14) VX_RESERVED(15) VX_RESERVED(16) VX_RESERVED(17) VX_RESERVED(18)
    VX_RESERVED(19) VX_RESERVED(20) VX_RESERVED(21) VX_RESERVED(22) VX_RESERVED(23) VX_RESERVED(24)
    VX_RESERVED(25) VX_RESERVED(26) VX_RESERVED(27)
    virtual HRESULT STDMETHODCALLTYPE Connect(BSTR contextId, BSTR connectCode, BSTR server) = 0;  // 28
    VX_RESERVED(29) VX_RESERVED(30) VX_RESERVED(31) VX_RESERVED(32)
    virtual HRESULT STDMETHODCALLTYPE GetUnusedAppID(BSTR contextId, BSTR userId, long flag, long* pId) = 0;  // 33
    VX_RESERVED(34) VX_RESERVED(35) VX_RESERVED(36) VX_RESERVED(37) VX_RESERVED(38) VX_RESERVED(39)
    virtual HRESULT STDMETHODCALLTYPE StartVersionManager(BSTR contextId, BSTR userId, long a, long b) = 0;  // 40
    virtual HRESULT STDMETHODCALLTYPE CleanUpDeleted(BSTR contextId, BSTR userId, long a) = 0;              // 41
    VX_RESERVED(42) VX_RESERVED(43) VX_RESERVED(44)
    virtual HRESULT STDMETHODCALLTYPE GetLdapSuffix(BSTR* pSuffix) = 0;  // 45
};

// "Voxhaven.AOSClient_FileTransfer": files between the workstation and the
// server's store. A failure sets the thread's error information.
struct IVxFileTransfer : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Connect(BSTR contextId, BSTR connectCode, BSTR service1, BSTR service2,
                                              BSTR server) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE ReceiveFile(BSTR contextId, BSTR userId, BSTR serverPath,
                                                  BSTR localPath) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE SendFile(BSTR contextId, BSTR userId, BSTR localPath,
                                               BSTR serverPath) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE SendRecord(BSTR contextId, BSTR userId, BSTR localPath, BSTR misaPath,
                                                 long recordId, long kind, long reserved) = 0;  // 10
    VX_RESERVED(11) VX_RESERVED(12) VX_RESERVED(13) VX_RESERVED(14) VX_RESERVED(15) VX_RESERVED(16)
    // The time stamps of the certificate fetch (note: local path first).
    virtual HRESULT STDMETHODCALLTYPE ReceiveTimeStamp(BSTR contextId, BSTR userId, BSTR localStampPath,
                                                       BSTR serverPath) = 0;  // 17
    virtual HRESULT STDMETHODCALLTYPE CompareTimeStamps(BSTR contextId, BSTR userId, BSTR localStampPath,
                                                        BSTR serverPath, long* pSame) = 0;  // 18
};

// "Voxhaven.PwdEncoder": the token that stands for a typed password on the
// designer's launch line. The same password gives the same token; nothing
// turns a token back into its password. Its key is the setting below (a
// text of 1-255 characters); without it a built-in key is used, and a
// setting that is there but unusable makes Encode fail.
#define VX_STANDIN_REGISTRY_KEY "SOFTWARE\\Quorvane\\Voxhaven\\StandIn"
#define VX_PWDKEY_VALUE "PwdKey"
struct IVxPwdEncoder : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Encode(BSTR password, BSTR* pEncoded) = 0;  // 7
};

#undef VX_RESERVED

// Codes the callers act on.
enum {
    VX_CODE_SIZE_LIMIT = 4,          // the page is full; the lines read so far are the page
    VX_CODE_SERVER_DOWN = 81,        // the directory connection was lost or cannot be made
    VX_CODE_VALUES_RETURNED = 60775,  // values returned by an APPLICATION add, lock or commit
};
