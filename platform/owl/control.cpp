// Controls over system classes, bound to a template's control or made anew.
#include <owl/control.h>

#include <algorithm>
#include <cstring>

// Gives system controls such as edits, buttons, list boxes and scroll bars a window object. A
// constructor only records attributes; Create later either finds the dialog's existing control by
// its id or makes a new window, then subclasses it and runs SetupWindow where needed. After that,
// Transfer copies a control's state to or from a buffer, and NotifyAtChild turns messages about
// the control into calls on the object.
TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, title, module), m_fromResource(false)
{
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
}

TControl::TControl(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module), m_fromResource(true)
{
    // Only the id is needed, because style, position and text come from the template.
    Attr.Id = resourceId;
}

bool TControl::Create()
{
    // A second call succeeds without repeating the set-up.
    if (HWindow != nullptr)
        return true;
    if (m_fromResource) {
        // The parent's window must already exist, since the control is looked up among its
        // children.
        HWindow = Parent ? ::GetDlgItem(Parent->HWindow, Attr.Id) : nullptr;
        if (HWindow == nullptr)
            return false;
    } else if (!TWindow::Create()) {
        return false;
    }
    // A control of a system or foreign class gets its set-up here, since its
    // creation did not pass through the framework's procedure.
    if (SubclassWindowFunction())
        SetupWindow();
    return true;
}

UINT TControl::Transfer(void*, TTransferDirection) { return 0; }

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit)
{
}

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLimit,
                 TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), TextLimit(textLimit)
{
    // Static text takes no keyboard focus, so it drops the tab stop that TControl gave it.
    Attr.Style = (Attr.Style & ~WS_TABSTOP) | SS_LEFT;
}

void TStatic::SetText(const char* text) { ::SetWindowTextA(HWindow, text ? text : ""); }

int TStatic::GetText(char* buffer, int size) const { return ::GetWindowTextA(HWindow, buffer, size); }

UINT TStatic::Transfer(void* buffer, TTransferDirection direction)
{
    // Returning 0 tells the caller that this control takes no room in the transfer buffer.
    if (!m_transfer || TextLimit == 0)
        return 0;
    char* text = static_cast<char*>(buffer);
    if (direction == tdGetData) {
        // The buffer holds an empty string even if the window gives no text.
        text[0] = '\0';
        ::GetWindowTextA(HWindow, text, static_cast<int>(TextLimit));
    } else if (direction == tdSetData) {
        // The buffer's text may fill it to the last byte: copy it bounded.
        char* copy = new char[TextLimit];
        // With TextLimit 5, four bytes are copied and the fifth becomes the terminator. The source
        // needs no terminator, but TextLimit - 1 bytes of it must be readable.
        std::memcpy(copy, text, TextLimit - 1);
        copy[TextLimit - 1] = '\0';
        ::SetWindowTextA(HWindow, copy);
        delete[] copy;
    }
    // The size is returned for every direction, so a caller can step to the next control's data.
    return TextLimit;
}

DEFINE_RESPONSE_TABLE1(TEdit, TStatic)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TStatic(parent, resourceId, textLimit, module)
{
    // Transfer is inherited from TStatic and does nothing until this flag is set.
    m_transfer = true;
}

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLimit, bool multiline,
             TModule* module)
    : TStatic(parent, id, text, x, y, w, h, textLimit, module)
{
    // Replaces the whole style rather than adding to it, which also brings back the tab stop that
    // TStatic removed.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
    if (multiline)
        Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    m_transfer = true;
}

void TEdit::SetupWindow()
{
    // The base set-up runs before the limit is sent; a TextLimit of 0 leaves the control's own
    // limit in place.
    TStatic::SetupWindow();
    // The limit counts the terminator, as the transfer buffer does.
    if (TextLimit > 0)
        ::SendMessageA(HWindow, EM_LIMITTEXT, TextLimit - 1, 0);
}

int TEdit::GetLine(char* buffer, int size, int line) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // The size word takes two bytes, so a smaller buffer can only receive the terminator.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // EM_GETLINE reads the buffer's size from its first word.
    *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(std::min(size - 1, 0xFFFF));
    // EM_GETLINE adds no terminator. One byte was held back from the size given to it, so a buffer
    // of 10 receives at most 9 characters.
    int n = static_cast<int>(::SendMessageA(HWindow, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer)));
    // Keeps the terminator's index inside the buffer whatever count comes back.
    n = std::max(0, std::min(n, size - 1));
    buffer[n] = '\0';
    return n;
}

void TEdit::GetSelection(int& start, int& end) const
{
    // The positions come through pointers because the message's return value has only 16 bits for
    // each.
    DWORD s = 0, e = 0;
    ::SendMessageA(HWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

// Hands the key on to default processing; a derived class that handles the key itself should still
// call this for normal editing.
void TEdit::EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }

TButton::TButton(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module)
{
    Attr.Style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TButton(parent, resourceId, module), Group(group)
{
}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group,
                     TModule* module)
    : TButton(parent, id, title, x, y, w, h, false, module), Group(group)
{
    // The button type is a number in the low bits, not a set of flags, so the old type is cleared
    // before the new one is put in.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
}

UINT TCheckBox::Transfer(void* buffer, TTransferDirection direction)
{
    // The buffer stays untouched when transfer is off.
    if (!m_transfer)
        return 0;
    if (direction == tdGetData)
        *static_cast<WORD*>(buffer) = static_cast<WORD>(GetCheck());
    else if (direction == tdSetData)
        SetCheck(*static_cast<WORD*>(buffer));
    // The check state takes one WORD in the buffer, whichever direction is asked for.
    return sizeof(WORD);
}

void TCheckBox::NotifyAtChild(UINT msg, WPARAM wParam)
{
    // Only a click is reported, and the group learns which button it was by its id.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && Group != nullptr)
        Group->SelectionChanged(Attr.Id);
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TCheckBox(parent, resourceId, group, module)
{
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group,
                           TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, group, module)
{
    // TCheckBox has already set type 3. Without the mask, 3 | 9 would give 11, the owner-draw
    // type, instead of 9, the automatic radio button.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

TGroupBox::TGroupBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module)
{
    Attr.Style = (Attr.Style & ~WS_TABSTOP) | BS_GROUPBOX;
}

// Does nothing here; a derived group overrides it to react to clicks on its buttons.
void TGroupBox::SelectionChanged(int) {}

TListBox::TListBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module)
{
    // LBS_NOTIFY makes the list box tell its parent about selection changes and double clicks.
    Attr.Style |= WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit)
{
}

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLimit,
                     TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), TextLimit(textLimit)
{
    // The caller's style must choose the kind of combo box, as none is set here.
    Attr.Style |= WS_VSCROLL | style;
}

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module)
{
    Attr.Style |= isHScrollBar ? SBS_HORZ : SBS_VERT;
}

TScrollBar::TScrollBar(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

void TScrollBar::SetupWindow()
{
    // Applies the stored range, so SetRange may be called before the window exists.
    TControl::SetupWindow();
    ::SetScrollRange(HWindow, SB_CTL, m_min, m_max, FALSE);
}

void TScrollBar::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
    // Without a window the range is only stored, and SetupWindow sends it later.
    if (HWindow != nullptr)
        ::SetScrollRange(HWindow, SB_CTL, min, max, TRUE);
}

void TScrollBar::GetRange(int& min, int& max) const
{
    // Answers from the stored values, so it works before creation too.
    min = m_min;
    max = m_max;
}

void TScrollBar::SetPosition(int position)
{
    // Clamps to the range: with 0 to 100, a request for 120 becomes 100 and -5 becomes 0.
    position = std::max(m_min, std::min(position, m_max));
    // An unchanged position is not set again, which saves a redraw.
    if (position != GetPosition())
        ::SetScrollPos(HWindow, SB_CTL, position, TRUE);
}

void TScrollBar::SBTop() { SetPosition(m_min); }

void TScrollBar::SBBottom() { SetPosition(m_max); }

void TScrollBar::NotifyAtChild(UINT msg, WPARAM wParam)
{
    if (msg != WM_HSCROLL && msg != WM_VSCROLL)
        return;
    // The low word holds the scroll request; codes without a case, such as the end of scrolling,
    // are ignored.
    switch (LOWORD(wParam)) {
    case SB_LINEUP: SBLineUp(); break;
    case SB_LINEDOWN: SBLineDown(); break;
    case SB_PAGEUP: SBPageUp(); break;
    case SB_PAGEDOWN: SBPageDown(); break;
    case SB_TOP: SBTop(); break;
    case SB_BOTTOM: SBBottom(); break;
    case SB_THUMBPOSITION:
    // The thumb position is a signed 16-bit value, so 0xFFFE is read as -2 and negative ranges
    // work. Tracking moves the thumb during the drag, not just on release.
    case SB_THUMBTRACK: SetPosition(static_cast<short>(HIWORD(wParam))); break;
    }
}
