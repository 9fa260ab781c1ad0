// The program object: construction and destruction, the current page and the
// page check, open fax-document editors, the outside editors of its custom
// PowerBlock texts and DLL prototypes, and clearing a program.
#include "model/app.h"

#include <bwcc/bwcc.h>
#include <owl/module.h>
#include <owl/window.h>
#include <qvedit/qvedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/compiler.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/structs.h"
#include "model/sysvar.h"

namespace {

// Messages to an open fax-document editor.
enum { WM_FAX_EDITOR_CLOSE = 3331, WM_FAX_EDITOR_IDLE = 3332 };

// One open fax-document editor; two are the same when their documents are.
struct GFaxClass {
    // This pointer is the key of an entry: lookups compare it alone, and CloseFaxEditors reads the
    // owner through it, so an entry has to go before its document is freed.
    FaxDocument* pDocument;
    HWND hEditor;
    Symbol* pSymbol;
};

// Shared by all programs in the process. An entry names its program only through the document's
// Owner field.
std::vector<GFaxClass> s_faxEditors;

// Drops the editors whose window is gone and returns a copy of the rest, so
// that an editor may end while it handles a message sent to it.
std::vector<GFaxClass> LiveFaxEditors()
{
    std::vector<GFaxClass> live;
    // The index moves on only when an entry is kept, because erase shifts the next one into the
    // same place. With entries A, B, C and B's window gone, i stays 1 and C is tested next.
    for (size_t i = 0; i < s_faxEditors.size();) {
        if (IsWindow(s_faxEditors[i].hEditor)) {
            live.push_back(s_faxEditors[i]);
            ++i;
        } else {
            s_faxEditors.erase(s_faxEditors.begin() + i);
        }
    }
    return live;
}

// VOICE_PATH_COUNT indexes this table, m_VoicePathText and m_VoicePaths alike, so their order has
// to agree. The leading single quote is part of the stored text.
const char* const s_voicePathTexts[VOICE_PATH_COUNT] = {
    "'\\ZEL\\PRMT\\",
    "'\\ZEL\\UVOICE\\",
    "'\\ZEL\\VOICE\\SYS.IDX",
    "'\\ZEL\\VOICE\\",
};

// The dialog resource module: found when loaded already, else loaded. Inside
// the library's entry routine it is only looked for, since loading a library
// or showing a box there could deadlock the loader.
TModule* OpenDialogModule(HWND hOwner)
{
    HMODULE hModule = GetModuleHandleA(g_Model.pszDialogModule);
    if (hModule == nullptr && !g_Model.bStarting)
        hModule = LoadLibraryA(g_Model.pszDialogModule);
    if (hModule == nullptr) {
        // The system's reason follows, so that a missing file can be told
        // from a damaged one.
        if (!g_Model.bStarting) {
            // Built before the box is shown, since MessageBoxA may itself change the thread's last
            // error.
            const std::string text = "Unable to load application dialog module\n\n" + QvLastErrorText();
            MessageBoxA(hOwner, text.c_str(), ZEL_PRODUCT_NAME, MB_OK | MB_ICONHAND);
        }
        return nullptr;
    }
    // Borland's custom controls have to be registered for the module before dialogs that use them
    // can be created from it.
    BWCCRegister(hModule);
    // Both failures end in a null result instead of an exception: nothrow covers lack of memory,
    // and a nonzero Status is how OWL reports a module that did not construct properly.
    TModule* pModule = new (std::nothrow) TModule("qvdlg.dll", hModule);
    if (pModule != nullptr && pModule->Status != 0) {
        delete pModule;
        pModule = nullptr;
    }
    if (pModule != nullptr)
        pModule->SetExceptionReporter(ReportWindowException);
    return pModule;
}

}  // namespace

// Construction does not stop when the dialog module or the structure list can't be had: the member
// stays null and later code has to test it. The window is deleted with the program only if
// bOwnsWindow is set; otherwise it serves just to supply the parent handle, with hWindow as the
// fallback.
TProgram::TProgram(TWindow* pWindow, HWND hWindow, TModule* pModelModule, bool bSystemVariables, bool bOwnsWindow)
    : m_hWnd(hWindow),
      m_hParent(pWindow != nullptr && pWindow->GetHandle() != nullptr ? pWindow->GetHandle() : hWindow),
      m_pOwnedWindow(bOwnsWindow ? pWindow : nullptr),
      m_pModelModule(pModelModule),
      m_pDialogModule(nullptr),
      m_pCustomNames(nullptr),
      m_Roots(),
      m_pStructs(nullptr),
      m_pLibraryRoot(nullptr),
      m_pHeaderRoot(nullptr),
      m_pCustomGroup(nullptr),
      m_nCustomGroupSize(0),
      m_pPageGroups(),
      m_nPageGroupSizes(),
      m_pCurrentPage(nullptr),
      m_pszCurrentPage(nullptr),
      m_bOnMain(1),
      m_bPageCheck(1),
      m_nPastePageMode(0),
      m_nPageLocalMode(1),
      m_bTearDown(0),
      m_fFileVersion(0),
      m_VoicePaths(),
      m_VoicePathText(),
      m_nBlockCount(0),
      m_pDllProto(nullptr),
      m_bCustomEditorOpen(0),
      m_bDllEditorOpen(0),
      m_pDllEditor(nullptr),
      m_nSerial(0),
      m_pWaitingGotos(nullptr),
      m_bWaitingGotosLost(0),
      m_BlockImages(sizeof(PowerBlockData), 16, ItemStore::Counting::PerChunk),
      m_SymbolNodes(sizeof(Symbol), alignof(Symbol*), ItemStore::Counting::PerItem),
      m_SecondNames(BLOCK_COMMENT_SIZE, alignof(Symbol*), ItemStore::Counting::PerItem),
      m_hSelf(0)
{
    InitCustomBlockNameList(&m_pCustomNames);
    m_pDialogModule = OpenDialogModule(hWindow);
    m_nSerial = g_Model.nProgramSerial++;
    m_hSelf = MakeHandle(this, ZelHandleKind::Program, nullptr);
    SetCurrentProgram(this);

    // A null list marks a program that never got its structures. It turns into ZEL_E_NO_MEMORY
    // below if system variables were asked for, and ClearProgram returns at once on it.
    m_pStructs = new (std::nothrow) StructList{ChainBuiltInStructures(), TYPE_FIRST_USER_STRUCT};

    for (int i = 0; i < VOICE_PATH_COUNT; ++i) {
        lstrcpynA(m_VoicePathText[i], s_voicePathTexts[i], VOICE_PATH_SIZE);
        // The handle refers to the member array itself, so it is valid only as long as the
        // program. The destructor releases each of these by the same address.
        m_VoicePaths[i].ConstPtr = MakeHandle(m_VoicePathText[i], ZelHandleKind::Buffer, this);
        m_VoicePaths[i].ConstType = TYPE_STRING;
    }

    g_Model.pEditedCustomBlock = nullptr;
    g_Model.pCustomBlockEditor = nullptr;

    if (!bSystemVariables)
        return;
    int err = m_pStructs != nullptr ? CreateSystemVariables(this) : ZEL_E_NO_MEMORY;
    if (err != 0)
        ShowModelText(GetModelMessage(err), MB_OK | MB_ICONEXCLAMATION);
    else
        InitCompilerLibrary();
}

// The order matters: fax editors are closed first, then the symbols are cleared, then the tables
// and handles go. The program's own handle is released last, so it can still be compared and
// resolved during the earlier steps.
TProgram::~TProgram()
{
    // Matches editors by m_hSelf and reads their documents, so it has to run before ClearProgram
    // frees the symbol data.
    CloseFaxEditors();
    m_bTearDown = 1;
    if (m_pStructs != nullptr)
        ClearProgram(this);
    ForgetProgram(this);

    std::free(m_pCustomGroup);
    for (IconInfoTable* pGroup : m_pPageGroups)
        std::free(pGroup);
    for (auto& library : m_rllGroups)
        std::free(library.second);
    // Released before ReleaseHandlesOf counts what is left, or these planned registrations would
    // be reported as stale.
    for (char* text : m_VoicePathText)
        ReleaseHandle(text);
    // ClearProgram does this too, but it is skipped when m_pStructs is null.
    ForgetWaitingGotos(this);
    delete m_pStructs;
    delete m_pDialogModule;
    delete m_pOwnedWindow;
    // The program's stores go with it: no address of theirs may stay
    // registered.
    if (const size_t stale = ReleaseHandlesOf(this)) {
        char line[96];
        std::snprintf(line, sizeof line, "qvmodel: %lu registrations outlived their objects\n",
                      static_cast<unsigned long>(stale));
        OutputDebugStringA(line);
    }
    RecycleReleasedHandles(this);
    // Registered with a null owner, unlike the voice path texts, so it is released here on its
    // own.
    ReleaseHandle(this);
}

// An owned window wins over m_hParent. The result may be null, either for want of a parent handle
// or because no OWL window object belongs to it.
TWindow* TProgram::DialogParent() const
{
    if (m_pOwnedWindow != nullptr)
        return m_pOwnedWindow;
    return m_hParent != nullptr ? TWindow::GetWindowPtr(m_hParent) : nullptr;
}

// Saves the old value instead of assuming 1, so that scopes can nest: an inner one saves 0 and
// restores 0, and only the outer one brings back 1. The program has to outlive the object.
TProgram::DisableSymbolPageCheck::DisableSymbolPageCheck(TProgram* pProgram)
    : m_pProgram(pProgram), m_bSaved(pProgram->m_bPageCheck)
{
    m_pProgram->m_bPageCheck = 0;
}

TProgram::DisableSymbolPageCheck::~DisableSymbolPageCheck() { m_pProgram->m_bPageCheck = m_bSaved; }

// The name is borrowed from the page's symbol, not copied, so both pointers must be reset before
// that symbol is freed. A null page gives m_bOnMain 0; only the exact spelling "Main" gives 1.
void TProgram::SetCurrentPage(Symbol* pPage)
{
    m_pCurrentPage = pPage;
    m_pszCurrentPage = pPage != nullptr ? pPage->Name : nullptr;
    m_bOnMain = pPage != nullptr && std::strcmp(pPage->Name, "Main") == 0;
}

bool TProgram::EditFaxDocument(Symbol* pSymbol)
{
    std::vector<GFaxClass> live = LiveFaxEditors();
    FaxDocument* pDocument = static_cast<FaxDocument*>(pSymbol->Variable);
    if (pDocument != nullptr) {
        for (const GFaxClass& editor : live) {
            if (editor.pDocument == pDocument) {
                BringWindowToTop(editor.hEditor);
                return true;
            }
        }
    } else {
        // Zeroed memory, attached to the symbol only once the allocation has succeeded, so a
        // failure leaves the symbol as it was.
        pDocument = static_cast<FaxDocument*>(ModelCalloc(1, sizeof(FaxDocument)));
        if (pDocument == nullptr)
            return false;
        pSymbol->Variable = pDocument;
    }
    // CloseFaxEditors picks this program's editors by this handle.
    pDocument->Owner = m_hSelf;
    return true;
}

void TProgram::CloseFaxEditors()
{
    // The loop runs over a copy, which lives until the loop ends. SendMessageA returns only after
    // the editor has handled the message, and the shared list may shrink meanwhile.
    for (const GFaxClass& editor : LiveFaxEditors()) {
        if (editor.pDocument->Owner == m_hSelf)
            SendMessageA(editor.hEditor, WM_FAX_EDITOR_CLOSE, 0, 0);
    }
}

void TProgram::IdleFaxEditors(LONG nIdleCount)
{
    // Goes to the live editors of every program, not just this one's; the idle count travels as
    // the LPARAM.
    for (const GFaxClass& editor : LiveFaxEditors())
        SendMessageA(editor.hEditor, WM_FAX_EDITOR_IDLE, 0, nIdleCount);
}

// Has to be called before the document is freed: an entry left behind with a live window would
// make CloseFaxEditors read freed memory.
void ForgetFaxEditors(const FaxDocument* pDocument)
{
    for (size_t i = 0; i < s_faxEditors.size();) {
        if (s_faxEditors[i].pDocument == pDocument)
            s_faxEditors.erase(s_faxEditors.begin() + i);
        else
            ++i;
    }
}

void RegisterFaxEditor(FaxDocument* pDocument, HWND hEditor, Symbol* pSymbol)
{
    // Keeps one entry per document: registering a document again replaces its window and symbol
    // instead of adding a second entry.
    for (GFaxClass& editor : s_faxEditors) {
        if (editor.pDocument == pDocument) {
            editor.hEditor = hEditor;
            editor.pSymbol = pSymbol;
            return;
        }
    }
    s_faxEditors.push_back(GFaxClass{pDocument, hEditor, pSymbol});
}

bool PageOfFaxDocument(const FaxDocument* pDocument, char* pageName)
{
    for (const GFaxClass& editor : LiveFaxEditors()) {
        if (editor.pDocument != pDocument)
            continue;
        // A symbol name without a page part belongs to "Main". The caller's buffer needs room for
        // SYMBOL_NAME_SIZE characters.
        if (PagePartOfName(editor.pSymbol->Name, pageName) == nullptr)
            lstrcpynA(pageName, "Main", SYMBOL_NAME_SIZE);
        return true;
    }
    return false;
}

void CloseProgramEditors(TProgram* pProgram)
{
    // Closing writes the texts back, while they and the flags still exist.
    if (pProgram->m_bCustomEditorOpen && IsWindow(static_cast<HWND>(g_Model.pCustomBlockEditor)))
        SendMessageA(static_cast<HWND>(g_Model.pCustomBlockEditor), WM_CLOSE, 0, 0);
    // The flag is tested as well as the window, and SendMessageA waits until the close has been
    // handled, so the caller may free the text afterwards.
    if (pProgram->m_bDllEditorOpen && IsWindow(static_cast<HWND>(pProgram->m_pDllEditor)))
        SendMessageA(static_cast<HWND>(pProgram->m_pDllEditor), WM_CLOSE, 0, 0);
}

// Works on the entry in g_Model.pEditedCustomBlock, which has to be set first; without it the
// result is false and no message is shown. The editor is given the addresses of the text, the flag
// and the window handle, so all three must stay in place while it is open.
bool TProgram::OpenCustomBlockEditor(int line)
{
    CustomBlockName* pEntry = g_Model.pEditedCustomBlock;
    if (pEntry == nullptr)
        return false;
    char caption[64];
    std::snprintf(caption, sizeof caption, "Custom PowerBlock / %s", pEntry->Name);
    if (MakeFileWindow(m_hWnd, caption, &pEntry->Text, &m_bCustomEditorOpen, &g_Model.pCustomBlockEditor, line) != 0) {
        ShowModelText(GetModelMessage(ZEL_E_NO_MEMORY), MB_OK | MB_ICONEXCLAMATION);
        m_bCustomEditorOpen = 0;
        return false;
    }
    m_bCustomEditorOpen = 1;
    return true;
}

bool TProgram::OpenDllProtoEditor(int line)
{
    // Any nonzero result counts as failure and is reported as lack of memory.
    if (MakeFileWindow(m_hWnd, "DLL Function Definitions", &m_pDllProto, &m_bDllEditorOpen, &m_pDllEditor, line) !=
        0) {
        ShowModelText(GetModelMessage(ZEL_E_NO_MEMORY), MB_OK | MB_ICONEXCLAMATION);
        m_bDllEditorOpen = 0;
        return false;
    }
    m_bDllEditorOpen = 1;
    return true;
}

// Empties the program but leaves the object usable, with its structure list kept. Freed pointers
// are reset, so the destructor may run this again after an earlier clear.
int ClearProgram(TProgram* pProgram)
{
    if (pProgram == nullptr || pProgram->m_pStructs == nullptr)
        return 0;
    if (g_Model.pfnEndBlockWalk != nullptr)
        g_Model.pfnEndBlockWalk(pProgram);
    pProgram->m_bPageCheck = 0;
    // References are given back while every symbol they name still exists.
    // The custom PowerBlock names go below with their use counts: aside
    // meanwhile, no block's release walks them.
    CustomBlockName* customs = pProgram->m_pCustomNames;
    pProgram->m_pCustomNames = nullptr;
    FreeBlockValues(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pProgram);
    // Put back so that FreeCustomBlockNames below can free the list; otherwise it would be lost.
    pProgram->m_pCustomNames = customs;
    pProgram->m_bPageCheck = 0;
    // Numbering starts over because the user's structure types are freed below.
    pProgram->m_pStructs->NextStructNum = TYPE_FIRST_USER_STRUCT;
    pProgram->m_nBlockCount = 0;
    ForgetWaitingGotos(pProgram);
    FreeAllSymbolData(pProgram);
    DeleteAllSymbolTrees(pProgram);
    FreeStructureTypes(pProgram->m_pStructs);
    // Must come before the custom block names and the DLL prototypes are freed, since a closing
    // editor writes its text back into them.
    CloseProgramEditors(pProgram);
    FreeCustomBlockNames(&pProgram->m_pCustomNames);
    std::free(pProgram->m_pDllProto);
    pProgram->m_pDllProto = nullptr;
    g_Model.pEditedCustomBlock = nullptr;
    g_Model.pCustomBlockEditor = nullptr;
    pProgram->m_bCustomEditorOpen = 0;
    pProgram->m_bDllEditorOpen = 0;
    pProgram->m_pDllEditor = nullptr;
    // The current page was a node of the trees just freed.
    pProgram->m_pCurrentPage = nullptr;
    pProgram->m_pszCurrentPage = nullptr;
    // Set by hand, as SetCurrentPage(nullptr) would leave 0 here. A cleared program counts as
    // being on Main, just like a newly constructed one.
    pProgram->m_bOnMain = 1;
    RecycleReleasedHandles(pProgram);
    return 0;
}

TProgram* ProgramOfHandle(ZelHandleType hProgram)
{
    // Asks for the kind the constructor registered m_hSelf under, which is what makes the cast to
    // TProgram valid.
    return static_cast<TProgram*>(ResolveHandle(hProgram, ZelHandleKind::Program));
}
