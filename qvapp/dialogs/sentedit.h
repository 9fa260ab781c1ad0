// VS2: the voice sentence editor ("VS_VS2"). It edits a working copy of one
// sentence's components: the type, prompt database and prompt of each, with
// Insert, Replace and Delete, the comment typed, generated or taken from the
// prompt's description file, and gives the sentence the copy on Done.
#pragma once

#include <string>

#include "dialogs/genform.h"
#include "model/symbol.h"

class TProgram;
class TEdit;
class TListBox;
class TComboBox;
struct VoiceComponent;

// Runs the editor over a sentence of the program; *pResult is 1
// when the sentence holds components afterwards, else 0.
void RunVoiceSentenceEditor(TProgram* pProgram, TWindow* pParent, Symbol* pSentence, int* pResult);

class VS2 : public TGenericForm {
public:
    // result: 1 after closing when the sentence holds components, else 0.
    VS2(TProgram* program, TWindow* parent, const char* name, int* result, const char* sentence);
    ~VS2() override;
    void SetupWindow() override;
    bool CanClose() override;
    void CmCancel() override;

    void TypeChanged();
    void LineChanged();
    void CmPick();
    void CmGenerate();
    void CmInsert();
    void CmReplace();
    void CmDelete();
    void CmFiles();
    void CmSetup();
    void CmNext();
    void CmRecord();

    // The working copy the list shows.
    VoiceComponent* Working() const { return m_pWorking; }

private:
    void Store(bool replace);
    // Enables the controls a component type uses.
    void EnableFor(int code);
    int TypeCode() const;
    int DatabaseIndex() const;
    void ShowDatabase(int row);
    // The database a component's path names, or -1.
    int RowOfComponent(const VoiceComponent* c) const;
    int SelectedLine() const;
    int EndLine() const;
    void SelectEnd();
    std::string PromptText() const;
    void SetPrompt(const char* text);
    std::string CommentText() const;
    void SetComment(const char* text);
    void Enable(int id, bool enable);
    // The message box of a refusal (empty title, stop icon).
    void Refuse(const std::string& text);
    // Checks the prompt as a component of the code takes it: 0, or the
    // model code; *pConstant tells a constant from a variable.
    int CheckPrompt(int code, const std::string& prompt, bool* pConstant);

    std::string m_Name;
    int* m_pResult;
    Symbol* m_pSentence = nullptr;
    VoiceComponent* m_pWorking = nullptr;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList = nullptr;
    TEdit* m_pComment = nullptr;
    TComboBox* m_pType = nullptr;
    TComboBox* m_pDatabase = nullptr;
    TEdit* m_pPrompt = nullptr;
    char m_Comment[502] = "";

    DECLARE_RESPONSE_TABLE(VS2);
};
