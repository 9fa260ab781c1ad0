// The model clipboard: independent of the Windows clipboard, it keeps what is
// copied in a hidden program of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "symbol.h"

class TModule;
class TProgram;
class TWindow;
struct PowerBlockData;
struct TClipInfo;
template <class T>
class TIListImp;

// Kind of the last copy.
enum { CLIP_EMPTY = 0, CLIP_POWERBLOCKS = 1, CLIP_PAGE = 2, CLIP_SENTENCE = 3, CLIP_VARIABLE = 4, CLIP_STRUCTURE = 5 };

class TZelClipboard {
public:
    // Creates the hidden program with the window and module; its page check
    // stays off and it counts as being on its Main page.
    TZelClipboard(TModule* pModule, TWindow* pWindow);
    // Deletes the hidden program.
    ~TZelClipboard();
    TZelClipboard(const TZelClipboard&) = delete;
    TZelClipboard& operator=(const TZelClipboard&) = delete;

    TProgram* GetClipProgram() const { return m_pClipProgram; }
    bool IsValid() const;

    // Empties the hidden program and every list; the clip type becomes 0. 0.
    int Empty();
    // The copy operations. Copying symbols into the clipboard is not part of
    // this library yet: nothing is copied, each says that it is not
    // available, and its result is that of a failed copy.
    int CopySymbol(Symbol* pSymbol, bool fromOtherPage);  // 0 copied
    int CopyVariableReference(const char* text);          // 0 copied
    void FixupSymbolPointers(TProgram* pProgram);
    // The name of the Verification Block page one of the block's slots
    // refers to; false when none does.
    bool GetCalledPageName(PowerBlockData* pBlock, char* buffer, int size, TProgram* pProgram);
    // The name under which a copied item will be pasted; empty when it is not
    // copied or marked "Don't Copy".
    void GetNewName(const char* name, char* buffer, int size);
    bool IsPageSelected(const char* pageName);
    int CollectNameConflicts(TIListImp<TClipInfo>* pList, TProgram* pProgram);
    // 0 done, 1 failed.
    int Paste(TProgram* pProgram, long applicationId);
    int PasteParameters(int useClipProgram, int mode);

    // Records a page being copied, so that the copy can tell pages it brought
    // along from those it only refers to.
    void AddPageToCopy(const char* name) { m_PagesToCopy.emplace_back(name != nullptr ? name : ""); }
    const std::vector<std::string>& PagesToCopy() const { return m_PagesToCopy; }

    SymbolTypeFilter m_Filter;  // every type: the filter of every look-up by name
    TProgram* m_pClipProgram;   // the hidden program, owned
    uint32_t m_nSourceSerial;   // serial of the program blocks were last copied from
    int16_t m_nClipType;        // CLIP_*
    char m_szPageName[128];     // the page being copied
    std::vector<std::string> m_PagesToCopy;
};
