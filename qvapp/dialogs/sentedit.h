// VS2: the voice sentence editor ("VS_VS2"). It edits a working copy of one
// sentence's components: the type, prompt database and prompt of each, with
// Insert, Replace and Delete, the comment typed, generated or taken from the
// prompt's description file, and gives the sentence the copy on Done.
// ViewDesc ("DIALOG_VIEWDESC") lists the files of a prompt folder with the
// first line of each one's description and returns the one chosen.
#pragma once

#include <string>

#include "genform.h"
#include "symbol.h"

class TEdit;
class TListBox;
class TComboBox;
struct VoiceComponent;

// Runs the editor over a sentence of the current program; *pResult is 1
// when the sentence holds components afterwards, else 0.
void RunVoiceSentenceEditor(TWindow* pParent, Symbol* pSentence, int* pResult);

class VS2 : public TGenericForm {
public:
    // result: 1 after closing when the sentence holds components, else 0.
    VS2(TWindow* parent, const char* name, int* result, const char* sentence);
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
    // The message box of a refusal: the model's text of the code.
    void Refuse(const std::string& text);
    // Checks the prompt as the code takes it: 0, or the model code. A
    // variable prompt comes back parsed.
    int CheckPrompt(int code, const std::string& prompt, bool* pConstant);

    std::string m_Name;
    int* m_pResult;
    Symbol* m_pSentence = nullptr;
    VoiceComponent* m_pWorking = nullptr;
    TListBox* m_pList = nullptr;
    TEdit* m_pComment = nullptr;
    TComboBox* m_pType = nullptr;
    TComboBox* m_pDatabase = nullptr;
    TEdit* m_pPrompt = nullptr;
    char m_Comment[502] = "";

    DECLARE_RESPONSE_TABLE(VS2);
};

class ViewDesc : public TGenericForm {
public:
    // folder: no trailing "\". extension: the description files' (".DSC").
    // result: on OK the file's name, a tab and its description.
    ViewDesc(TWindow* parent, const char* name, const char* folder, const char* extension, char* result, int size);
    void SetupWindow() override;
    bool CanClose() override;

    void SelectionChanged();
    void TextLeft();
    void CmRecord();
    void CmNothing() {}

private:
    // The file name of a list line (up to the tab); empty for none.
    std::string LineName(int index) const;
    std::string DescriptionPath(const std::string& name) const;
    // The description of a file: at most limit characters; cut at the first
    // carriage return and 255 characters when firstLine.
    std::string ReadDescription(const std::string& name, bool firstLine) const;

    std::string m_Folder;
    std::string m_Extension;
    char* m_pResult;
    int m_nSize;

    DECLARE_RESPONSE_TABLE(ViewDesc);
};
