// Soft definitions: the loaded form of one definition resource. Record
// definitions are shared through a cache by id; dialog and property-sheet
// definitions are loaded for each dialog or sheet that runs.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "qvafx.h"
#include "qvobject.h"
#include "reader/qvstmt.h"

class QvResNav;
class QvSoftRec;

class QvSoftObjDef : public QvObject {
public:
    explicit QvSoftObjDef(WORD wResId) : m_wResId(wResId) {}
    ~QvSoftObjDef() override;

    virtual void Validate();
    virtual QvSectionArray* GetSections(WORD wSectionToken) const;
    // Takes the section over; gives it back as a view.
    virtual QvSection* AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken);
    virtual void Load();
    virtual void ReadSection(WORD wSectionToken, QvResNav& rNav);
    virtual void CheckSectionToken(WORD wSectionToken);

    int AddRef() { return ++m_nRefCount; }
    // The caller deletes the definition when this gives 0.
    int Release() { return --m_nRefCount; }
    int GetRefCount() const { return m_nRefCount; }
    WORD GetResId() const { return m_wResId; }

    // The first section of that token whose header holds a statement equal to pKey.
    QvSection* FindSection(WORD wSectionToken, const QvStatement& rKey) const;
    // The first section of that token, null when there is none.
    QvSection* GetFirstSection(WORD wSectionToken) const;

protected:
    // Adds to one of the subclass's arrays, making it on first use.
    static QvSection* AddTo(std::unique_ptr<QvSectionArray>& rArray, std::unique_ptr<QvSection> pSection);

    int m_nRefCount = 0;
    WORD m_wResId;
};

class QvSoftRecDef : public QvSoftObjDef {
public:
    // Made by the loaders below; a definition is used once loaded.
    explicit QvSoftRecDef(WORD wId) : QvSoftObjDef(wId) {}
    // From the cache or loaded into it; adds a reference.
    static QvSoftRecDef* GetDef(WORD wId);
    static const QvMapWordToOb& GetCache();

    ~QvSoftRecDef() override;

    void Validate() override;
    QvSectionArray* GetSections(WORD wSectionToken) const override;
    QvSection* AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken) override;
    void CheckSectionToken(WORD wSectionToken) override;

    WORD GetSoftDlgID() const;
    WORD GetSoftDlgHelpID() const;
    WORD GetPropSheetID() const;
    QvSection* GetDataSection() const;
    WORD GetFieldType(WORD wFieldId) const;

    // A FIELD statement of the data section with a style, and the string its
    // option of that style names.
    struct StyledField {
        WORD wFieldId = 0;
        CString text;
    };
    // The data section's fields with the style, in order, each with its
    // option's string: loaded on first request and kept with the definition
    // (block records ask for them for every block, and a string load is
    // dear). The entries and their texts stay in place for the definition's
    // life.
    const std::vector<StyledField>& GetStyledFields(WORD wStyle) const;

private:
    mutable std::map<WORD, std::vector<StyledField>> m_styledFields;
    std::unique_ptr<QvSectionArray> m_pReferences;
    std::unique_ptr<QvSectionArray> m_pData;
    std::unique_ptr<QvSectionArray> m_pVerification;
    BOOL m_bReferencesDone = FALSE;
    BOOL m_bDataDone = FALSE;
    BOOL m_bVerificationDone = FALSE;
};

class QvSoftDlgDef : public QvSoftObjDef {
public:
    // Made by the loaders below; a definition is used once loaded.
    explicit QvSoftDlgDef(WORD wId) : QvSoftObjDef(wId) {}
    // A new definition, loaded, with one reference.
    static QvSoftDlgDef* LoadDef(WORD wId);

    ~QvSoftDlgDef() override;

    void Validate() override;
    QvSectionArray* GetSections(WORD wSectionToken) const override;
    QvSection* AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken) override;
    void CheckSectionToken(WORD wSectionToken) override;

    WORD GetID() const { return m_wResId; }
    WORD GetDialogResID() const;
    WORD GetHelpID() const;
    QvSection* GetSoftControlSection() const { return GetFirstSection(SD_SOFTCONTROL); }
    QvSection* GetDlgDataLinkSection() const { return GetFirstSection(SD_DLGDATALINK); }
    QvSection* GetReferencesSection() const { return GetFirstSection(SD_REFERENCES); }
    // The group whose block lists the control; 0 when none does.
    WORD GetGroupID(WORD wCtrlId) const;
    // The PLAINCTRL or GROUPCTRL of the control, null when none.
    QvStatement* FindCtrlStatement(WORD wCtrlId) const;

private:
    std::unique_ptr<QvSectionArray> m_pReferences;
    std::unique_ptr<QvSectionArray> m_pDlgDataLink;
    std::unique_ptr<QvSectionArray> m_pNotification;
    std::unique_ptr<QvSectionArray> m_pSoftControl;
    BOOL m_bReferencesDone = FALSE;
    BOOL m_bSoftControlDone = FALSE;
    BOOL m_bDataLinksDone = FALSE;
    BOOL m_bNotificationsDone = FALSE;
};

class QvSoftPropSheetDef : public QvSoftObjDef {
public:
    // Made by the loaders below; a definition is used once loaded.
    explicit QvSoftPropSheetDef(WORD wId) : QvSoftObjDef(wId) {}
    // A new definition, loaded, with one reference.
    static QvSoftPropSheetDef* LoadDef(WORD wId);

    ~QvSoftPropSheetDef() override;

    void Validate() override;
    QvSectionArray* GetSections(WORD wSectionToken) const override;
    QvSection* AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken) override;
    void CheckSectionToken(WORD wSectionToken) override;

    // The dialog definition of every page, in order; gives their number.
    int GetPages(QvWordArray& rPages) const;

private:
    std::unique_ptr<QvSectionArray> m_pReferences;
    BOOL m_bReferencesDone = FALSE;
};
