// TVFList: the voice file list ("OSTRA_VOICE_FILE") or the fax item list
// ("OSTRA_FAX_FILE"): numbered items "v<ID>" and "f<ID>" with a one-line
// description each in the item description files. TVFEdit is the entry
// form of one item's ID and description.
#pragma once

#include <string>

#include "dialogs/genform.h"

class TProgram;
class TListBox;

class TVFEdit : public TBaseDialog {
public:
    // name: empty to create, else the item's name; the name out (64
    // characters). description: 100 characters, in and out.
    TVFEdit(TProgram* program, TWindow* parent, char* name, char* description, bool fax);
    void SetupWindow() override;
    bool CanClose() override;
    void CmNotImplemented();

private:
    bool m_bFax;
    bool m_bCreate;
    char* m_pName;
    char* m_pDescription;
    DECLARE_RESPONSE_TABLE(TVFEdit);
};

class TVFList : public TGenericForm {
public:
    TVFList(TProgram* program, TWindow* parent, const char* name, TGenericForm* form);
    void SetupWindow() override;
    bool CanClose() override;
    void CmCreate();
    void CmEdit();
    void CmDelete();
    void DoubleClick();
    void CmNothing() {}
    bool ManagementMode() const;
    bool Fax() const { return m_bFax; }

private:
    std::string LineText(const Symbol* p) const;
    // The item of the selected line; its name in *pName.
    std::string SelectedName(int* pIndex = nullptr) const;
    void EnableButtons(bool enable);
    int Refuse(const char* text);

    bool m_bFax;
    TGenericForm* m_pForm;
    TListBox* m_pList = nullptr;
    DECLARE_RESPONSE_TABLE(TVFList);
};
