// TProgram: one program of the model, with its symbol trees by data type, its
// structure types, current page and page check, and the bookkeeping of open
// fax-document editors.
#pragma once

#include <windows.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

#include "model/custom.h"
#include "model/dttype.h"
#include "model/itemstore.h"
#include "model/symindex.h"
#include "model/symbol.h"

struct BuildFileSet;
struct WaitingGotoIndex;

class TModule;
struct PowerBlockData;
class TWindow;
struct IconInfoTable;

enum { VOICE_PATH_COUNT = 4, VOICE_PATH_SIZE = 50, PAGE_GROUP_COUNT = 3 };

// Which of the four voice paths a record holds.
enum { VOICE_PATH_PROMPT = 0, VOICE_PATH_USER_VOICE = 1, VOICE_PATH_SYSTEM_INDEX = 2, VOICE_PATH_VOICE = 3 };

class TProgram {
public:
    // Keeps the designer's window handle (tests and the clipboard pass none),
    // loads the dialog module, becomes the current program and creates the
    // system variables unless told not to (the clipboard's hidden program
    // holds only what is copied into it). The window object is the program's
    // own only when the caller made it for this program (an alias of a plain
    // window): it is deleted with the program. Any other window object
    // belongs to the designer and may go first, so it is never kept: the
    // dialogs' parent is looked up by its handle when needed.
    TProgram(TWindow* pWindow, HWND hWindow, TModule* pModelModule, bool bSystemVariables = true,
             bool bOwnsWindow = false);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Turns the page check off for one operation and puts back what it was.
    class DisableSymbolPageCheck {
    public:
        explicit DisableSymbolPageCheck(TProgram* pProgram);
        ~DisableSymbolPageCheck();
        DisableSymbolPageCheck(const DisableSymbolPageCheck&) = delete;
        DisableSymbolPageCheck& operator=(const DisableSymbolPageCheck&) = delete;

    private:
        TProgram* m_pProgram;
        int m_bSaved;
    };

    // Makes the page current; on Main when it is named "Main" (case-sensitive).
    void SetCurrentPage(Symbol* pPage);

    // Brings the open editor of the symbol's fax document to the front, or
    // gives the symbol a document (when it has none) owned by this program.
    // False when memory runs out.
    bool EditFaxDocument(Symbol* pSymbol);
    // Sends message 3331 to every open editor of this program's documents.
    void CloseFaxEditors();
    // Sends message 3332 with the idle count to every open editor.
    void IdleFaxEditors(LONG nIdleCount);

    // ---- Builds ----

    // 0 success, 1 failure (already shown, or logged with a log stream).
    int Build(const char* path, long customerId, long applicationId, int library, int mode, std::ostream* log,
              int trace, int reserved, int stub);
    // The outside editor over the custom PowerBlock being edited, or over the
    // DLL prototype text, at a line; false ("Out of memory" shown) when no
    // window opened.
    bool OpenCustomBlockEditor(int line);
    bool OpenDllProtoEditor(int line);
    // The compiler's files of a program build (IncludeDir's ostrainc.tsl and
    // ostrafunc.tsl, ".run") or a library build (PELLOR_INCLUDE's sysinc.tsl
    // and sysfuncs.tsl, or with the stub flag sysincst.tsl and sysfunst.tsl,
    // ".rll"). 0, or 1 when the path has no extension or a name does not fit.
    static int GetProgramBuildFiles(BuildFileSet& set, const char* path);
    static int GetLibraryBuildFiles(BuildFileSet& set, const char* path);

    // ---- Library and header imports ----

    // The name of the library's page (the library recorded, upper-cased),
    // or null when it could not be recorded.
    const char* ImportRLL(const char* name);
    // 1 done; 0 stopped at a library that could not be recorded (batch).
    int ImportAllRLLs(std::ostream* log);
    int RemoveRLL(const char* name);
    int RLLInUse(const char* name);
    // 0 read into this program; 1 the file is missing; -10 unreadable.
    int ReadHeaderFile(const char* name, std::ostream* log);
    // 1 imported, 0 not.
    int ImportHeader(const char* name, TProgram* pScratch, std::ostream* log);
    // The live constants of a tree of the scratch program into the target.
    void ImportHeaderConstants(Symbol* root, TProgram* pTarget, std::ostream* log);
    // A structure type of the scratch program into the target.
    void ImportHeaderStructure(StructType* pStruct, TProgram* pTarget, std::ostream* log);
    // 1 done, 0 stopped (batch).
    int ImportAllHeaders(TProgram* pScratch, std::ostream* log);
    // 0 removed, 1 in use, 2 not found or unreadable.
    int RemoveHeader(const char* name, TProgram* pScratch);

    // ---- PowerBlocks and gotos ----

    // The name of a block on the current page: "Page$Name" off Main.
    void FullBlockName(const char* name, char* buffer, int size) const;
    // A new block of the type on the current page, or null after showing why.
    // *pError becomes 1 only when the name was refused.
    PowerBlockData* CreatePowerBlock(int type, const char* name, int* pError, const char* secondName);
    // 0, or the code shown.
    int RenamePowerBlock(PowerBlockData* pBlock, const char* newName);
    // Deletes the block; 0, or the code of a part that failed and was shown
    // (the block is gone all the same).
    int DeletePowerBlock(PowerBlockData* pBlock);
    // Whether the block's property form ended with OK.
    bool ModifyPowerBlock(PowerBlockData* pBlock);
    // 0, or -1 when the block has no exit n.
    int CreateGoto(PowerBlockData* pBlock, const char* targetName, int exitIndex);
    void DeleteGoto(PowerBlockData* pBlock, const char* label);
    // The live block of that name, or null.
    PowerBlockData* FindPowerBlock(const char* name, bool allPages);

    // ---- Variables, symbols and voice sentences ----

    // Checks the name (pages of type 41 excepted), adds the symbol and gives a
    // page (41, 43) its record with page type `extra`. Types 65 and 66 and
    // extra 2 allow "." in the name (extra 2 also 86 characters). 0 and the
    // symbol, or the code and null; with showMessages a refusal is shown.
    int AddSymbol(Symbol*& pSymbol, const char* name, int type, int size, int canDelete, int invisible, int scope,
                  bool showMessages, int extra = 0);
    // 0; -109 still referenced; -110 protected and not forced. With
    // showMessage a refusal is shown.
    int DeleteSymbol(Symbol* pSymbol, bool force, bool showMessage);
    // Renames a voice or fax item: off Main the current page's name and "$"
    // go in front. 0, -149 reserved, -148 too long, or a code of
    // RenameSymbol; refusals are shown.
    int RenameVoiceFaxItem(Symbol* pSymbol, const char* newName);
    // Offers the variable picker over the window object with the filter
    // (null: every type) and the reference the text gives; the handle of the
    // module-wide reference holding the choice, or 0. Without a window object
    // the fax-item list runs instead, and the result is 0.
    ZelHandleType SelectVariable(const SymbolTypeFilter* pFilter, const char* text, TWindow* pWindow,
                                 int16_t wholeArray = 0, int16_t minNumber = 0);

    HWND GetWindowHandle() const { return m_hWnd; }
    // The parent of the model dialogs opened for this program: the window
    // object of the designer's window while it lives, or the program's own
    // alias; null when there is neither.
    TWindow* DialogParent() const;
    StructList* GetStructList() const { return m_pStructs; }
    // The root link of a built-in type's tree (0..63).
    Symbol** GetTypeRoot(int type) { return &m_Roots[type]; }
    ZelHandleType GetHandle() const { return m_hSelf; }
    // Whether construction made everything a program needs.
    bool IsValid() const { return m_pStructs != nullptr && m_hSelf != 0; }

    HWND m_hWnd;                        // receives notifications, owns message boxes
    HWND m_hParent;                     // the window the model dialogs are opened over
    TWindow* m_pOwnedWindow;            // the alias made for a plain window, or null: deleted with the program
    TModule* m_pModelModule;            // the library's module
    TModule* m_pDialogModule;           // qvdlg; null when it could not be loaded
    CustomBlockName* m_pCustomNames;    // the program's custom PowerBlocks
    Symbol* m_Roots[SYMBOL_TREE_COUNT]; // one tree per built-in type code
    SymbolNameIndex m_names;            // names of the type trees' nodes (define.cpp keeps it)
    ReadNameTable m_readNames{1024};    // the names a read has met (file/disk.cpp), memory kept
    StructList* m_pStructs;             // the structure types, user ones from 100
    Symbol* m_pLibraryRoot;             // imported libraries (type 65)
    Symbol* m_pHeaderRoot;              // imported headers (type 66)
    IconInfoTable* m_pCustomGroup;      // cached palette group of custom PowerBlocks
    int m_nCustomGroupSize;
    IconInfoTable* m_pPageGroups[PAGE_GROUP_COUNT];  // all pages, SuperBlock pages, Verification Block pages
    int m_nPageGroupSizes[PAGE_GROUP_COUNT];
    // The palette group of each imported library's pages last handed to the
    // designer, by library file name: kept until it is asked for again.
    std::map<std::string, IconInfoTable*> m_rllGroups;
    Symbol* m_pCurrentPage;             // where new blocks go; null when none
    const char* m_pszCurrentPage;       // its name (inside the symbol); null when none
    int m_bOnMain;                      // current page is "Main", or there is none yet
    int m_bPageCheck;                   // 1: unqualified names are taken on the current page
    int m_nPastePageMode;               // how SuperBlock and Verification Block calls are pasted
    int m_nPageLocalMode;               // 1 normally; 2 or 0 while a picker filters page-locals
    int m_bTearDown;                    // 1 while the program is being destroyed
    double m_fFileVersion;              // version of the program file read; 0 for a new program
    SymbolRef m_VoicePaths[VOICE_PATH_COUNT];             // string constants over the texts below
    char m_VoicePathText[VOICE_PATH_COUNT][VOICE_PATH_SIZE];
    int m_nBlockCount;                  // live blocks
    char* m_pDllProto;                  // DLL prototype text (C heap; the editor may replace it)
    int m_bCustomEditorOpen;
    int m_bDllEditorOpen;
    void* m_pDllEditor;                 // the outside editor's window record while open
    unsigned m_nSerial;                 // program serial given at construction
    WaitingGotoIndex* m_pWaitingGotos;  // blocks by the name their exits wait for; null while none waits
    int m_bWaitingGotosLost;            // 1 when an entry could not be recorded: names are looked for in every block
    ItemStore m_BlockImages;            // the images of its blocks (pbdata.h: NewBlockImage, FreeBlockImage)
    ItemStore m_SymbolNodes;            // the nodes of its trees (define.h: NewProgramSymbolNode)
    ItemStore m_SecondNames;            // its blocks' second names (pbdata.h: SetBlockComment)

private:
    ZelHandleType m_hSelf;  // this program's handle
};

// A fax-document variable's value: 532 bytes, its owner by handle.
#pragma pack(push, 1)
struct FaxDocument {
    int32_t Value1;
    int32_t Value2;
    char Text1[260];
    char Text2[260];
    ZelHandleType Owner;  // the TProgram that owns the document
};
#pragma pack(pop)
static_assert(sizeof(FaxDocument) == 532, "fax document record is 532 bytes");

// Where an opened editor of a fax document is recorded; the editor window is
// kept by its handle, which is all the bookkeeping uses.
void RegisterFaxEditor(FaxDocument* pDocument, HWND hEditor, Symbol* pSymbol);
// Forgets the editors of a document whose record is being freed.
void ForgetFaxEditors(const FaxDocument* pDocument);
// The page part of the name of the symbol whose open editor shows the
// document, "Main" when the name has no "$"; false (and the buffer unchanged)
// when no open editor shows it. The buffer holds 32 characters.
bool PageOfFaxDocument(const FaxDocument* pDocument, char* pageName);

// Closes the outside editors open on the program's texts (they write their
// texts back first).
void CloseProgramEditors(TProgram* pProgram);

// Empties the program: every value, tree node, user structure type and custom
// PowerBlock name, and the DLL prototype text. 0.
int ClearProgram(TProgram* pProgram);

// The program of a handle, or null.
TProgram* ProgramOfHandle(ZelHandleType hProgram);
