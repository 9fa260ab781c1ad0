// The designer's program, twin of a model program: its pages, its palette
// groups of custom blocks, SuperBlocks, Verification Blocks and imported
// applications, and its copy of the server application record.
#pragma once

#include <owl/list.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/qvsdodef.h"
#include "objects/uiobject.h"
#include "qvafx.h"
#include "reader/qvsdonew.h"
#include "zelapi.h"

class GroupIcon;
class PowerBlock;
class ShellServices;

// The program's copy of its server application record, one member per
// field of the design file's {Program} record.
struct ApplicationProperties {
    long custID = 0;
    long appID = 0;
    long VersionNum = 0;
    long mediaType = 0;
    char description[256] = {};
    char name[61] = {};
    long spokenAppNameRecorded = 0;
    char spokenAppName[31] = {};
    char verfFaxNumber[21] = {};
    long verificationFaxNumModifiable = 0;
    char verificationContactID[31] = {};
    long telsetMaintPsswdNeeded = 0;
    char telsetMaintPsswd1 = 0, telsetMaintPsswd2 = 0, telsetMaintPsswd3 = 0, telsetMaintPsswd4 = 0;
    char telsetMaintPsswd5 = 0, telsetMaintPsswd6 = 0, telsetMaintPsswd7 = 0, telsetMaintPsswd8 = 0;
    long monitorThruDial = 0;
    char expansionDigits[17] = {};
    long enforceDial = 0;
    long importable = 0;
    long compiledOK = 0;
    long confirmationPromptModifiableByTelset = 0;
    char lockingPC[31] = {};
    char lockingUserID[40] = {};
    long VolumeID = 0;
    long PreviousVersionNum = 0;
    char RUNFilePath[101] = {};
    char RLLFilePath[101] = {};
    char MISAFilePath[101] = {};
    long Visible = 0;
    long modificationNum = 0;
    char EDFilePath[101] = {};
};

class Program : public ProgramObject {
public:
    // Kind 0 an ordinary program, 1 the clipboard program.
    Program(ShellServices& shell, const char* pPath, int nKind);
    ~Program() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    void SetModified();
    void ClearModified();
    bool IsModified() const { return m_modified != 0; }
    void Activate();
    bool IsComplete(int nScope) const;
    Page* FindPage(const char* pName) const;
    Page* GetMainPage() const;
    PowerBlock* FindPowerBlock(const char* pName) const;
    PowerBlock* FindPowerBlockByHandle(ZelHandleType hBlock) const;
    GroupIcon* FindImportedApplication(const char* pName) const;
    void ForEachPage(void (*pFunc)(Page*, void*), void* pData);
    void AddPage(Page* pPage);
    void RemovePage(Page* pPage);
    void SetFileName(const char* pPath);
    const char* GetFileName() const { return m_pPath ? m_pPath : ""; }

    void RefreshBlocksOfType(int nType);
    void LoadImportedApplications();
    void AddImportedApplication(const char* pName);
    void RemoveImportedApplication();
    // Called for a block of the model made from (or read onto) an icon of
    // the imported-application group: the definitions this program made
    // without the palette's take the block's exits, which are the type's.
    // True when `info` took exits, so a new block builds its connectors again.
    bool TakeImportedExits(ZelHandleType hBlock, const PowerBlockInfo& info);
    // Fills the custom, SuperBlock and Verification Block groups from the
    // model, then refreshes every page link and custom block.
    void UpdatePaletteGroups();

    // Keeps the record definition loaded while the program lives. The
    // definitions' cache frees a definition with its last record, and a
    // block makes a record of its own after every change of the flow.
    void HoldRecordDefinition(WORD wDefId);

    // A copy of the text that lasts as long as the program.
    const char* KeepText(const char* pText);
    // A copy of the definition that lasts as long as the program: pasted
    // page links and custom blocks, whose blocks never free a definition.
    PowerBlockInfo* KeepInfo(const PowerBlockInfo& info);

    // The next id of the program's counter.
    long NextID() { return ++m_idCounter; }
    long GetIDCounter() const { return m_idCounter; }
    void SetIDCounter(long n) { m_idCounter = n; }
    ZelHandleType GetHandle() const { return m_hProgram; }
    ShellServices& Shell() const { return m_shell; }
    List& GetPages() { return m_pages; }
    const List& GetPages() const { return m_pages; }
    GroupIcon* GetCustomGroup() const { return m_pCustomGroup; }
    GroupIcon* GetSuperBlockGroup() const { return m_pSuperBlockGroup; }
    GroupIcon* GetVerifyBlockGroup() const { return m_pVerifyBlockGroup; }
    List& GetImportedGroups() { return m_imported; }
    const List& GetImportedGroups() const { return m_imported; }

    // The program's comment (the page comments are the pages').
    const CString& GetComment() const { return m_comment; }
    // Marks the program modified when the text changes.
    void SetComment(const char* pText);

    int openWindows = 0;
    long zoom = 100;
    ApplicationProperties properties;

private:
    void RefillImportedGroup(GroupIcon& group);
    // Moves the group's icons to the retired ones.
    void RetireIcons(GroupIcon& group);

    ShellServices& m_shell;
    CString m_comment;
    uint8_t m_modified = 0;
    long m_idCounter = 0;
    ZelHandleType m_hProgram = 0;
    GroupIcon* m_pCustomGroup = nullptr;
    GroupIcon* m_pSuperBlockGroup = nullptr;
    GroupIcon* m_pVerifyBlockGroup = nullptr;
    List m_imported;  // owning
    List m_pages;     // owning
    char* m_pPath = nullptr;
    // The imported-application group's entry, and the definitions of its
    // icons, kept for the program's life since blocks may point at them.
    IconInfoTable m_importedEntry = {};
    struct ImportedInfo {
        PowerBlockInfo info;
        std::string name;
        bool awaitingExits = false;
    };
    std::vector<std::unique_ptr<ImportedInfo>> m_importedInfos;
    // The definition the group's icons copy when the palette offers no
    // imported application (the System group leaves it out, since such a
    // block needs its library's page). The model gives the type's exits only
    // for a block, so they are filled from the first block made.
    PowerBlockInfo m_importedTemplate = {};
    bool m_importedExitsKnown = false;
    // The icons of the imported-application group made before its last
    // refill: a block keeps its icon until it is refreshed, so they too
    // stay for the program's life.
    List m_retiredIcons;  // owning
    std::vector<QvDefRef<QvSoftRecDef>> m_recordDefs;
    // The new names given to the definitions of renamed pages' links.
    std::vector<std::unique_ptr<char[]>> m_keptTexts;
    std::vector<std::unique_ptr<PowerBlockInfo>> m_keptInfos;
};

// The program made the model's current one while the scope lives, and the
// one current before made current again as it ends: a window asks the model
// about its own program's blocks whichever program the user works in, and
// the work of the current one (a paste, a route that pumps messages) goes on
// with its own program.
class ModelProgramScope {
public:
    explicit ModelProgramScope(const Program* pProgram);
    ~ModelProgramScope();
    ModelProgramScope(const ModelProgramScope&) = delete;
    ModelProgramScope& operator=(const ModelProgramScope&) = delete;

private:
    ZelHandleType m_hBefore = 0;
    bool m_bSwitched = false;
};
