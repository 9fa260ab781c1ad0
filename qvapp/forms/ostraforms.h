// The rule-driven forms of the current block set's Menu, Fax Send,
// Announcement and Thru-Dial blocks. Each has rows that hold a voice item
// ("v" + number) or a fax item ("f" + number): while the form is open such a
// row shows the number alone, a read-only edit beside it shows the item's
// description, and its pick button opens the voice file or fax item list.
// The Thru-Dial form also ties its "Use Fixed Length Numbers" box to the
// dialing option. No block type opens these forms by itself.
#pragma once

#include <vector>

#include "forms/grayform.h"

class TOstraItemForm : public TGrayForm {
public:
    enum { DESCRIPTION_LIMIT = 65 };

    struct ItemRow {
        int row;
        int pickId;
        int descriptionId;
        char prefix;           // 'v' or 'f'
        const char* listName;  // the list the pick button opens
    };

    // The item pick of the row that holds the pick button given.
    void PickItem(int pickId);

protected:
    TOstraItemForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                   const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                   std::vector<ItemRow> rows);

    void SetupWindow() override;
    bool CanClose() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

private:
    void ShowItem(const ItemRow& r);
    void AddPrefix(const ItemRow& r);

    std::vector<ItemRow> m_items;
    std::vector<TEdit*> m_descriptions;
};

class TOstraMenuForm : public TOstraItemForm {
public:
    TOstraMenuForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                   const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount);
};

class TFaxForm : public TOstraItemForm {
public:
    TFaxForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
             int tableSize, int entryCount, int checkCount, int listCount);
};

class TAnnounceForm : public TOstraItemForm {
public:
    TAnnounceForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                  const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount);
};

class TThruDialForm : public TOstraItemForm {
public:
    enum { BY_NUMBER = 704, BY_NAME = 705, BY_EITHER = 706, FIXED_LENGTH = 441 };

    TThruDialForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                  const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount);

    // A dialing option was chosen: fixed-length numbers are only for dialing
    // by number, and the box starts unticked whenever the option changes.
    void DialingOptionChanged(int radioId);

protected:
    void SetupWindow() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
};
