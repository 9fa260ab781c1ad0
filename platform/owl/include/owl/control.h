// Controls: window objects for the controls of a dialog template (made "for"
// a template id: the object takes over the control when its parent is set up)
// or for new child windows of a system class.
#pragma once

#include <owl/dialog.h>

// Wraps the system controls in window objects, many of whose methods are single messages to
// HWindow and so need the control's window to exist. One constructor of each kind makes a new
// child, the other binds to a template control. TDialog::TransferData walks the controls and lets
// each move its own bytes through Transfer. Check boxes and scroll bars also hook their own
// notifications in NotifyAtChild, to tell the group box or move the thumb.
class TGroupBox;

class OWL_API TControl : public TWindow {
public:
    // A new child window at the given place.
    TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module = nullptr);
    // The control with this id in the parent's template.
    TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

    bool Create() override;
    bool IsFromResource() const { return m_fromResource; }
    // Bytes this control moves to or from a transfer buffer (0: none).
    virtual UINT Transfer(void* buffer, TTransferDirection direction);
    // Only sets the flag and moves no data. TDialog::TransferData calls Transfer on every TControl
    // child without looking at the flag, so an override that is to honour it must test it.
    void EnableTransfer() { m_transfer = true; }
    void DisableTransfer() { m_transfer = false; }
    bool TransferEnabled() const { return m_transfer; }

protected:
    bool m_transfer = false;

private:
    bool m_fromResource;
};

// Also the base of TEdit, so the text calls and TextLimit here serve edit controls as well.
class OWL_API TStatic : public TControl {
public:
    TStatic(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
    TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLimit = 0,
            TModule* module = nullptr);
    const char* GetClassName() override { return "Static"; }
    void SetText(const char* text);
    int GetText(char* buffer, int size) const;
    int GetTextLen() const { return ::GetWindowTextLengthA(HWindow); }
    UINT Transfer(void* buffer, TTransferDirection direction) override;

    UINT TextLimit;  // characters, terminator included; 0: none
};

class OWL_API TEdit : public TStatic {
public:
    TEdit(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
    TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLimit = 0,
          bool multiline = false, TModule* module = nullptr);
    const char* GetClassName() override { return "Edit"; }
    void SetupWindow() override;
    int GetLine(char* buffer, int size, int line) const;
    int GetNumLines() const { return static_cast<int>(::SendMessageA(HWindow, EM_GETLINECOUNT, 0, 0)); }
    void SetReadOnly(bool readOnly) { ::SendMessageA(HWindow, EM_SETREADONLY, readOnly, 0); }
    // The end is exclusive: 2 and 5 select three characters. 0 and -1 select the whole text, and a
    // start of -1 drops the selection.
    void SetSelection(int start, int end) { ::SendMessageA(HWindow, EM_SETSEL, start, end); }
    void GetSelection(int& start, int& end) const;
    bool IsModified() const { return ::SendMessageA(HWindow, EM_GETMODIFY, 0, 0) != 0; }
    // Name and parameters are fixed by EV_WM_KEYDOWN, which casts the method to this signature; a
    // change here stops a table that uses it from compiling.
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);

    DECLARE_RESPONSE_TABLE(TEdit);
};

class OWL_API TButton : public TControl {
public:
    TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
    TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
            TModule* module = nullptr);
    // Check boxes and radio buttons inherit this name: to Windows they are the same class and
    // differ by style.
    const char* GetClassName() override { return "Button"; }
    void SetText(const char* text) { ::SetWindowTextA(HWindow, text); }
};

class OWL_API TCheckBox : public TButton {
public:
    TCheckBox(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
    TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr,
              TModule* module = nullptr);
    UINT GetCheck() const { return static_cast<UINT>(::SendMessageA(HWindow, BM_GETCHECK, 0, 0)); }
    void SetCheck(UINT check) { ::SendMessageA(HWindow, BM_SETCHECK, check, 0); }
    void Check() { SetCheck(BST_CHECKED); }
    void Uncheck() { SetCheck(BST_UNCHECKED); }
    // An indeterminate box becomes checked, as anything but BST_CHECKED does. Setting the state by
    // message raises no click, so the group box is not told.
    void Toggle() { SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); }
    UINT Transfer(void* buffer, TTransferDirection direction) override;

    TGroupBox* Group;

protected:
    // A click tells the group box, after the button has taken its new state.
    void NotifyAtChild(UINT msg, WPARAM wParam) override;
};

// Adds only constructors; the check state, transfer and group notification come from TCheckBox.
// SetCheck on one button does not clear its neighbours, unlike a user's click on an automatic
// radio button.
class OWL_API TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
    TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr,
                 TModule* module = nullptr);
};

class OWL_API TGroupBox : public TControl {
public:
    TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
    TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);
    const char* GetClassName() override { return "Button"; }
    // A button made "in" this group box was clicked.
    virtual void SelectionChanged(int controlId);
};

// Indexes start at 0. The int results are passed on as Windows gives them, so a failure shows as
// the negative LB_ERR or LB_ERRSPACE.
class OWL_API TListBox : public TControl {
public:
    TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
    TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
    const char* GetClassName() override { return "ListBox"; }
    int AddString(const char* text) { return Send(LB_ADDSTRING, 0, text); }
    // Index -1 appends; the position is taken as given even in a sorted list.
    int InsertString(const char* text, int index) { return Send(LB_INSERTSTRING, index, text); }
    int DeleteString(int index) { return Send(LB_DELETESTRING, index, 0); }
    void ClearList() { Send(LB_RESETCONTENT, 0, 0); }
    int GetCount() const { return Send(LB_GETCOUNT, 0, 0); }
    int GetSelIndex() const { return Send(LB_GETCURSEL, 0, 0); }
    // An index of -1 clears the selection, and the answer is then LB_ERR although nothing failed.
    int SetSelIndex(int index) { return Send(LB_SETCURSEL, index, 0); }
    int GetSelCount() const { return Send(LB_GETSELCOUNT, 0, 0); }
    int GetSelIndexes(int* indexes, int max) const { return Send(LB_GETSELITEMS, max, indexes); }
    // For multiple-selection lists. Unlike its neighbours, this message takes the flag in wParam
    // and the index in lParam. Widening through INT_PTR keeps -1 intact, which means all items.
    int SetSel(int index, bool select) { return Send(LB_SETSEL, select, reinterpret_cast<void*>(static_cast<INT_PTR>(index))); }
    // No size is passed, so the buffer must hold GetStringLen(index) + 1 characters.
    int GetString(char* buffer, int index) const { return Send(LB_GETTEXT, index, buffer); }
    int GetStringLen(int index) const { return Send(LB_GETTEXTLEN, index, 0); }
    // The search starts after startIndex and wraps: 4 looks at 5 onwards, then 0 to 4. With -1 it
    // covers the list from the top.
    int FindString(const char* prefix, int startIndex = -1) const { return Send(LB_FINDSTRING, startIndex, prefix); }
    int FindExactString(const char* text, int startIndex = -1) const
    {
        return Send(LB_FINDSTRINGEXACT, startIndex, text);
    }
    // Does not use Send, whose int result would cut a 64-bit value such as a pointer.
    LPARAM GetItemData(int index) const { return ::SendMessageA(HWindow, LB_GETITEMDATA, index, 0); }
    int SetItemData(int index, LPARAM data) { return Send(LB_SETITEMDATA, index, reinterpret_cast<void*>(data)); }
    bool SetTabStops(int count, const int* tabs) { return Send(LB_SETTABSTOPS, count, tabs) != 0; }
    void SetHorizontalExtent(int extent) { Send(LB_SETHORIZONTALEXTENT, extent, 0); }
    void SetRedraw(bool redraw) { ::SendMessageA(HWindow, WM_SETREDRAW, redraw, 0); }

private:
    // One void pointer serves strings, output buffers and arrays alike; the cast drops const, so
    // messages such as LB_GETTEXT can write through it.
    int Send(UINT msg, WPARAM w, const void* l) const
    {
        return static_cast<int>(::SendMessageA(HWindow, msg, w, reinterpret_cast<LPARAM>(l)));
    }
};

class OWL_API TComboBox : public TControl {
public:
    TComboBox(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
    TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLimit = 0,
              TModule* module = nullptr);
    const char* GetClassName() override { return "ComboBox"; }
    int AddString(const char* text) { return Send(CB_ADDSTRING, 0, text); }
    int InsertString(const char* text, int index) { return Send(CB_INSERTSTRING, index, text); }
    int DeleteString(int index) { return Send(CB_DELETESTRING, index, 0); }
    void ClearList() { Send(CB_RESETCONTENT, 0, 0); }
    int GetCount() const { return Send(CB_GETCOUNT, 0, 0); }
    int GetSelIndex() const { return Send(CB_GETCURSEL, 0, 0); }
    int SetSelIndex(int index) { return Send(CB_SETCURSEL, index, 0); }
    // Selects the first item, from the start, that begins with the text.
    int SetSelString(const char* text, int startIndex = -1) { return Send(CB_SELECTSTRING, startIndex, text); }
    // Only looks: unlike SetSelString it matches the whole text and leaves the selection alone.
    int FindExactString(const char* text, int startIndex = -1) const
    {
        return Send(CB_FINDSTRINGEXACT, startIndex, text);
    }
    // Reads a list item and needs room for all of it, whereas GetText reads the combo box's own
    // text and cuts it at size.
    int GetString(char* buffer, int index) const { return Send(CB_GETLBTEXT, index, buffer); }
    int GetText(char* buffer, int size) const { return ::GetWindowTextA(HWindow, buffer, size); }
    void SetText(const char* text) { ::SetWindowTextA(HWindow, text); }

    UINT TextLimit;

private:
    int Send(UINT msg, WPARAM w, const void* l) const
    {
        return static_cast<int>(::SendMessageA(HWindow, msg, w, reinterpret_cast<LPARAM>(l)));
    }
};

class OWL_API TScrollBar : public TControl {
public:
    TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar, TModule* module = nullptr);
    TScrollBar(TWindow* parent, int resourceId, TModule* module = nullptr);
    const char* GetClassName() override { return "ScrollBar"; }
    void SetupWindow() override;
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    int GetPosition() const { return ::GetScrollPos(HWindow, SB_CTL); }
    void SetPosition(int position);
    // The six actions of a scroll request; each moves the thumb by the line
    // or page magnitude, or to an end.
    void SBLineUp() { SetPosition(GetPosition() - LineMagnitude); }
    void SBLineDown() { SetPosition(GetPosition() + LineMagnitude); }
    void SBPageUp() { SetPosition(GetPosition() - PageMagnitude); }
    // The sum is not limited here: from 95 a page of 10 asks SetPosition for 105, past the initial
    // maximum of 100.
    void SBPageDown() { SetPosition(GetPosition() + PageMagnitude); }
    void SBTop();
    void SBBottom();

    int LineMagnitude = 1;
    int PageMagnitude = 10;

protected:
    // The bar moves its own thumb before its parent's handler runs.
    void NotifyAtChild(UINT msg, WPARAM wParam) override;

private:
    int m_min = 0;
    int m_max = 100;
};
