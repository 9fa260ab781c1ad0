// Statements and sections of a soft definition: the tree that the words of a
// definition resource are read into. A statement keeps all its words in
// resource order: token, fixed words, optional words.
#pragma once

#include <windows.h>

#include <memory>

#include "qvobject.h"
#include "reader/sdtokens.h"
#include "reader/qvsdonew.h"

class QvResNav;
class QvSection;
class QvCondStatementPos;
class QvCondStatement;

// What the conditions of a definition are evaluated against: a record. The
// records sit above the reader and implement it (QvSoftRec), so that the
// cursor walk stays with the statements it walks.
class QvCondSubject {
public:
    // 1 or 0: the condition against the values the subject presents now.
    virtual int Evaluate(QvCondStatement& rCond) = 0;

protected:
    ~QvCondSubject() = default;
};

// A cursor over the statements that apply to a record: an index into a
// statement list, and, when that statement is a COND, the position inside
// the branch it chose.
class QvStatementPos : public QvObject {
public:
    QvStatementPos();
    ~QvStatementPos() override;

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    QvCondStatementPos* GetCondStatementPos() const { return m_pNested.get(); }
    // Deletes the nested position held before.
    void SetCondStatementPos(std::unique_ptr<QvCondStatementPos> pNested);
    // Gives the nested position back to the caller.
    std::unique_ptr<QvCondStatementPos> DetachCondStatementPos();

private:
    int m_nIndex = 0;
    std::unique_ptr<QvCondStatementPos> m_pNested;
};

class QvCondStatementPos : public QvStatementPos {
public:
    int GetBranch() const { return m_nBranch; }
    void SetBranch(int nBranch) { m_nBranch = nBranch; }

private:
    int m_nBranch = 1;  // 1 TRUE, 0 FALSE
};

class QvStatement : public QvObject {
public:
    explicit QvStatement(int nFixed);
    ~QvStatement() override;

    // Called once the statement and its block are read.
    virtual void Validate();
    // Number of optional words, from the fixed words.
    virtual int GetNbOptParams();
    // Position among the optional words of the word a style bit brings in.
    virtual int GetOptPosByStyle(WORD wBit);
    // Reads the statement from the reader's current token.
    virtual void Read(QvResNav& rNav);

    WORD GetType() const;
    WORD GetParam(int i) const;
    WORD GetStyle() const;
    WORD GetOptParam(int i) const;
    WORD GetOptParamByStyle(WORD wBit);
    BOOL HasStyle(WORD wBit) const { return (wBit & 0x0FFF & GetStyle()) != 0; }
    WORD GetStyleBits(WORD wMask) const { return static_cast<WORD>(GetStyle() & wMask); }

    // Each setter inserts its word at its place: build token first, then
    // fixed words in order, then optional words.
    void SetType(WORD w);
    void SetParam(int i, WORD w);
    void SetStyle(WORD w);
    void SetOptParam(int i, WORD w);
    void SetOptParamByStyle(WORD wBit, WORD w);

    // Every word of this statement equals the word at the same index of rOther.
    BOOL IsEqual(const QvStatement& rOther) const;

    int GetNbFixed() const { return m_nFixed; }
    int GetNbWords() const { return m_pParams->GetSize(); }
    WORD GetWord(int nIndex) const { return m_pParams->GetAt(nIndex); }

    virtual bool IsMultiLine() const { return false; }

protected:
    // The check that concrete statements make while counting optional words.
    void CheckFirstParam() const;

    std::unique_ptr<QvWordArray> m_pParams;
    int m_nFixed;
};

class QvStatementArray : public QvOwnedArray<QvStatement> {
public:
    QvStatement* GetStatement(int i) const { return Item(i); }
};

class QvSectionArray : public QvOwnedArray<QvSection> {
public:
    QvSection* GetSection(int i) const;
};

// List types of a multi-line statement.
enum {
    QV_LIST_1 = 1,
    QV_LIST_EXTENSIONS = 2,
    QV_LIST_3 = 3,
    QV_LIST_BODY = 4,
    QV_LIST_HEADER = 5
};

class QvMultiLineStatement : public QvStatement {
public:
    QvMultiLineStatement(int nFixed, bool bHasFirstLine);
    ~QvMultiLineStatement() override;

    void Validate() override;
    void Read(QvResNav& rNav) override;
    virtual void ReadHeader(QvResNav& rNav);
    virtual void AddNew(WORD wToken, int nListType, QvResNav& rNav);
    virtual void CheckHeaderToken(WORD wToken);
    virtual void CheckBodyToken(WORD wToken);

    bool IsMultiLine() const override { return true; }
    QvSection* GetOwner() const { return m_pOwner; }
    void SetOwner(QvSection* pOwner) { m_pOwner = pOwner; }

    int GetNbStatements(int nListType) const;
    QvStatement* GetStatement(int nListType, int i) const;
    QvStatement* FindByType(int nListType, WORD wToken) const;
    QvStatement* FindByParam(int nListType, int i, long nValue, BOOL bRequired) const;
    int CountWithStyle(int nListType, WORD wBit) const;
    int CountOfType(int nListType, WORD wToken) const;

    // Appends a statement the caller made; the list owns it from then on.
    QvStatement* AddStatement(int nListType, std::unique_ptr<QvStatement> pStatement);

    // The walk over the statements that apply to a record: COND statements
    // are evaluated and only the branch they choose is entered. With bCreate
    // a new position is made (rpPos must be null); at the end of the list
    // the position is deleted and set to null. A caller that stops early
    // leaves it to its holder.
    QvStatementPos* FindFirst(int nListType, QvCondSubject* pRecord, std::unique_ptr<QvStatementPos>& rpPos, BOOL bCreate);
    QvStatementPos* FindNext(int nListType, QvCondSubject* pRecord, std::unique_ptr<QvStatementPos>& rpPos);
    QvStatement* GetStatementAt(int nListType, const QvStatementPos& rPos) const;

protected:
    // Body statements up to the closing word, the opening word being current.
    void ReadBody(QvResNav& rNav);
    QvStatementArray* List(int nListType) const;

    bool m_bHasFirstLine;
    QvSection* m_pOwner = nullptr;
    std::unique_ptr<QvStatementArray> m_pLists[5];
};

class QvModMultiLineStatement : public QvMultiLineStatement {
public:
    explicit QvModMultiLineStatement(int nFixed) : QvMultiLineStatement(nFixed, true) {}
    void Read(QvResNav& rNav) override;
};

// Base of sections, and the holder of a COND branch.
class QvSection : public QvMultiLineStatement {
public:
    // A branch holder obeys the body rule of pOwner.
    explicit QvSection(QvSection* pOwner = nullptr);

    void Validate() override {}
    void CheckHeaderToken(WORD wToken) override;
    void CheckBodyToken(WORD wToken) override;

protected:
    QvSection(WORD wToken, int);
};

// Statements with words only
#define QV_PLAIN_STATEMENT(Class)                          \
    class Class : public QvStatement {                     \
    public:                                                \
        Class();                                           \
        void Validate() override {}                        \
        int GetNbOptParams() override;                     \
    };

QV_PLAIN_STATEMENT(QvSRVersionStatement)
QV_PLAIN_STATEMENT(QvStyleStatement)
QV_PLAIN_STATEMENT(QvNotifStatement)
QV_PLAIN_STATEMENT(QvExtensionStatement)
QV_PLAIN_STATEMENT(QvReactionStatement)
QV_PLAIN_STATEMENT(QvSoftDlgStatement)
QV_PLAIN_STATEMENT(QvDlgResStatement)
QV_PLAIN_STATEMENT(QvSubCtrlStatement)
QV_PLAIN_STATEMENT(QvSoftPropSheetStatement)
QV_PLAIN_STATEMENT(QvParamStatement)
QV_PLAIN_STATEMENT(QvDlgHelpStatement)
QV_PLAIN_STATEMENT(QvMsgBeepStatement)
#undef QV_PLAIN_STATEMENT

class QvMsgBoxStatement : public QvStatement {
public:
    QvMsgBoxStatement();
    void Validate() override {}
    int GetNbOptParams() override;
    int GetOptPosByStyle(WORD wBit) override;
};

class QvFieldStatement : public QvStatement {
public:
    QvFieldStatement();
    void Validate() override {}
    int GetNbOptParams() override;
    int GetOptPosByStyle(WORD wBit) override;
};

class QvPlainCtrlStatement : public QvStatement {
public:
    QvPlainCtrlStatement();
    void Validate() override {}
    int GetNbOptParams() override;
    int GetOptPosByStyle(WORD wBit) override;
};

class QvGroupCtrlStatement : public QvMultiLineStatement {
public:
    QvGroupCtrlStatement();
    void Validate() override {}
    int GetNbOptParams() override;
    int GetOptPosByStyle(WORD wBit) override;
    void CheckHeaderToken(WORD wToken) override;
    void CheckBodyToken(WORD wToken) override;
};

class QvDataLinkStatement : public QvModMultiLineStatement {
public:
    QvDataLinkStatement();
    void Validate() override;
    int GetNbOptParams() override;
    void CheckHeaderToken(WORD wToken) override;
    void CheckBodyToken(WORD wToken) override;
};

class QvCondStatement : public QvStatement {
public:
    enum { ResultNone = -1, ResultFalse = 0, ResultTrue = 1 };

    QvCondStatement();
    ~QvCondStatement() override;
    void Validate() override {}
    int GetNbOptParams() override;
    void Read(QvResNav& rNav) override;

    // The TRUE holder for 1, else the FALSE one, made when missing.
    QvSection* GetBranch(int nResult);
    // The holder, or null when it was never made.
    QvSection* FindBranch(int nResult) const { return nResult == ResultTrue ? m_pTrue.get() : m_pFalse.get(); }

    // 1 or 0: the condition against the values the record presents now.
    int Evaluate(QvCondSubject* pRecord);
    // The first statement that applies in the branch the condition chooses
    // now; null when there is none.
    std::unique_ptr<QvCondStatementPos> FindFirstInBranch(int nListType, QvCondSubject* pRecord);
    // Goes on in the branch the position names, without a new evaluation.
    QvCondStatementPos* FindNextInBranch(int nListType, QvCondSubject* pRecord, std::unique_ptr<QvCondStatementPos>& rpPos);
    QvStatement* GetStatementInBranch(int nListType, const QvCondStatementPos& rPos) const;
    QvSection* GetOwner() const { return m_pOwner; }
    void SetOwner(QvSection* pOwner) { m_pOwner = pOwner; }

private:
    void ReadIntoBranch(WORD wToken, QvResNav& rNav);

    int m_ResultDecision = ResultNone;
    std::unique_ptr<QvSection> m_pTrue;
    std::unique_ptr<QvSection> m_pFalse;
    QvSection* m_pOwner = nullptr;
};

#define QV_SECTION(Class)                                  \
    class Class : public QvSection {                       \
    public:                                                \
        Class();                                           \
        void CheckHeaderToken(WORD wToken) override;       \
        void CheckBodyToken(WORD wToken) override;         \
    };

QV_SECTION(QvReferencesSection)
QV_SECTION(QvDataSection)
QV_SECTION(QvVerificationSection)
QV_SECTION(QvDlgDataLinkSection)
QV_SECTION(QvSoftControlSection)
QV_SECTION(QvNotificationSection)
#undef QV_SECTION

// The factories: a token that names no statement (no section) is a defect.
std::unique_ptr<QvStatement> QvCreateStatement(WORD wToken);
std::unique_ptr<QvSection> QvCreateSection(WORD wToken);

inline QvSection* QvSectionArray::GetSection(int i) const { return static_cast<QvSection*>(GetAt(i)); }
