// EditChild: construction, metrics, painting with the printed-page grid,
// the display updates, connecting outputs by a click, text notes and the
// comments of the page and the program.
#include "editor/editchild.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvasshell.h"
#include "canvas/displays.h"
#include "canvas/updcodes.h"
#include "dialogs/namepb.h"
#include "dialogs/namepbids.h"
#include "editor/editstr.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

EditChild::EditChild(TWindow* pParent, const PaneLayout& entry, Program* pProgram, Page* pPage, ShellServices& shell)
    : ObjectChild(pParent, entry, shell),
      m_pProgram(pProgram),
      m_pPage(pPage),
      m_router(*this, shell.Get<HelperShellServices>())
{
    SetUnitsFromFont();
}

EditChild::~EditChild() = default;

void EditChild::SetupWindow()
{
    ObjectChild::SetupWindow();
    // The mapping lives in the window's own context (CS_OWNDC).
    SetZoom(100, 11);
}

void EditChild::SetUnitsFromFont()
{
    ObjectChild::SetUnitsFromFont();
    const PaneLayout& entry = GetLayoutEntry();
    m_padding = ModelToCanvasX(entry.Metric(1));
    m_labelGap = ModelToCanvasY(entry.Metric(2));
    m_iconWidth = ModelToCanvasX(entry.Metric(3));
    m_labelWidth = ModelToCanvasX(entry.Metric(5));
    m_labelHeight = ModelToCanvasY(entry.Metric(6));
    m_branch = ModelToCanvasX(entry.Metric(7));
}

BlockMetrics EditChild::GetBlockMetrics()
{
    return {m_iconWidth, m_labelHeight, m_labelGap, m_padding};
}

int EditChild::GetPaneType()
{
    return PANE_PAGE_CANVAS;
}

int EditChild::IsEditor()
{
    return 1;
}

void EditChild::Resized() {}

// ---- painting ----

void EditChild::PaintPrintGrid(HDC hDC)
{
    if (!Shell().Get<OptionServices>().IsOptionSet(UIOPT_PRINT_GRID) || m_printCell.cx <= 0 || m_printCell.cy <= 0)
        return;
    const PenObject* pPen = Shell().Get<DrawingServices>().GetPens().Find("page_grid");
    HGDIOBJ hOld = ::SelectObject(hDC, pPen != nullptr ? pPen->GetPen() : ::GetStockObject(BLACK_PEN));
    for (long x = m_printCell.cx; x < m_pageExtent.cx; x += m_printCell.cx) {
        ::MoveToEx(hDC, x, 0, nullptr);
        ::LineTo(hDC, x, m_pageExtent.cy);
    }
    for (long y = m_printCell.cy; y < m_pageExtent.cy; y += m_printCell.cy) {
        ::MoveToEx(hDC, 0, y, nullptr);
        ::LineTo(hDC, m_pageExtent.cx, y);
    }
    ::SelectObject(hDC, hOld);
}

void EditChild::Paint(HDC hDC, bool erase, RECT& rect)
{
    PaintPrintGrid(hDC);
    ObjectChild::Paint(hDC, erase, rect);
}

// ---- display updates ----

void EditChild::UpdateObject(UIObject* pObject, int code, int flags)
{
    if (pObject == nullptr)
        return;
    if (code == UPDATE_ADD_AGAIN && pObject == m_pPlacingLine)
        return;
    const int cls = pObject->isA();
    if (code == UPDATE_REMOVE && cls == ID_POWERBLOCK && (flags & 3) == 3) {
        auto* pBlock = static_cast<PowerBlock*>(pObject);
        ForEachIn<Goto>(pBlock->GetGotos(), [pBlock](Goto& line) {
            if (!pBlock->CanDeleteGoto(&line))
                line.ClearFlags(GF_DEFAULT);
        });
    }
    PowerBlock* pOwner = cls == ID_GOTO ? static_cast<Goto*>(pObject)->GetFrom() : nullptr;
    // A default goto's line stays on the page.
    if (code == UPDATE_REMOVE && pOwner != nullptr && !pOwner->CanDeleteGoto(static_cast<Goto*>(pObject)))
        return;
    // A block and its lines are one change on the screen: painted once,
    // when all of them are laid out, rather than once per object.
    std::optional<RepaintHold> hold;
    if (cls == ID_POWERBLOCK && (flags & 3) != 0)
        hold.emplace(*this);
    ObjectChild::UpdateObject(pObject, code, flags);
    if (cls == ID_GOTO) {
        if (code == UPDATE_REMOVE)
            static_cast<Goto*>(pObject)->MarkForReroute();
        if (pOwner != nullptr && (code == UPDATE_REMOVE || code == UPDATE_ADD || code == UPDATE_REMOVE_QUIETLY))
            ObjectChild::UpdateObject(pOwner, UPDATE_REDRAW, 0);
        return;
    }
    if (cls != ID_POWERBLOCK || m_pPage == nullptr)
        return;
    auto* pBlock = static_cast<PowerBlock*>(pObject);
    if (flags & 1) {
        std::vector<Goto*> leading;
        ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                if (line.GetTarget() == pBlock)
                    leading.push_back(&line);
            });
        });
        for (Goto* pGoto : leading)
            UpdateObject(pGoto, code, 0);
    }
    if (flags & 2) {
        std::vector<Goto*> own;
        ForEachIn<Goto>(pBlock->GetGotos(), [&](Goto& line) { own.push_back(&line); });
        for (Goto* pGoto : own)
            UpdateObject(pGoto, code, 0);
    }
}

// ---- connecting ----

void EditChild::ConnectSelectedTo(PowerBlock& target, int how)
{
    ShellServices& shell = Shell();
    const unsigned long stub = shell.Get<OptionServices>().IsOptionSet(UIOPT_LABEL_STUB_GOTOS) ? GF_LABELLED : GF_STUB;
    std::vector<GotoBlock*> connectors;
    for (ListIterator it(GetSelection()); it;) {
        auto& object = static_cast<UIObject&>(it++);
        if (object.isA() == ID_GOTOBLOCK)
            connectors.push_back(static_cast<GotoBlock*>(&object));
    }
    for (GotoBlock* pConnector : connectors) {
        auto* pFrom = static_cast<PowerBlock*>(pConnector->GetOwner());
        if (pFrom == nullptr)
            continue;
        const char* output = pConnector->GetOutputName();
        if (Goto* pExisting = pFrom->FindGoto(output)) {
            if (!pFrom->CanDeleteGoto(pExisting))
                continue;
            if (pExisting->GetTarget() == &target) {
                pExisting->ClearFlags(GF_STUB | GF_LABELLED);
                pExisting->MarkForReroute();
                if (how == 2)
                    pExisting->SetFlags(stub);
                shell.Get<UpdateServices>().BroadcastUpdate(pExisting, UPDATE_REBUILD, 0);
                continue;
            }
            shell.Get<UpdateServices>().BroadcastUpdate(pExisting, UPDATE_REMOVE, 0);
            pFrom->DeleteGoto(pExisting);
        }
        if (Goto* pGoto = pFrom->Connect(&target, output, false)) {
            if (how == 2)
                pGoto->SetFlags(stub);
            shell.Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_ADD, 0);
        }
    }
}

int EditChild::ClickSelect(UIObject* pObject, bool exclusive, int how)
{
    UIObject* pHead = GetSelection().Head();
    if (pObject != nullptr && pObject->isA() == ID_POWERBLOCK && pHead != nullptr && pHead->isA() == ID_GOTOBLOCK) {
        ConnectSelectedTo(*static_cast<PowerBlock*>(pObject), how);
        ClearSelection();
        UpdateCommandStates(Shell());
        return 0;
    }
    // A segment's click selects its goto.
    if (pObject != nullptr && pObject->isA() == ID_SEGMENT)
        pObject = static_cast<Segment*>(pObject)->GetOwner();
    const int result = ObjectChild::ClickSelect(pObject, exclusive, how);
    UpdateCommandStates(Shell());
    return result;
}

// ---- text notes ----

UIObject* EditChild::CreateTextNote()
{
    if (m_pPage == nullptr)
        return nullptr;
    const RECT& drawn = GetNoteRect();
    const long left = std::max(0L, std::min(drawn.left, drawn.right));
    const long top = std::max(0L, std::min(drawn.top, drawn.bottom));
    const long right = std::max(drawn.left, drawn.right);
    const long bottom = std::max(drawn.top, drawn.bottom);
    FontObject* pFont = nullptr;
    if (const FontObject* pDefault = Shell().Get<DrawingServices>().GetFonts().Find("default_textnotes"))
        pFont = new (std::nothrow) FontObject("", *pDefault);
    auto* pNote = new (std::nothrow) QvTextUI(m_pPage, CanvasToModelX(left), CanvasToModelX(std::max(left, right)),
                                              CanvasToModelY(top), CanvasToModelY(std::max(top, bottom)), pFont);
    if (pNote == nullptr) {
        delete pFont;
        UIMessageBoxRes(IDS_EDIT_NOMEM_BLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    m_pPage->AddTextNote(pNote);
    Shell().Get<UpdateServices>().BroadcastUpdate(pNote, UPDATE_ADD, 0);
    return pNote;
}

UIObject* EditChild::GetEditedTextNote()
{
    if (m_pPage == nullptr)
        return nullptr;
    QvTextUI* pEdited = nullptr;
    ForEachIn<QvTextUI>(m_pPage->GetTextNotes(), [&](QvTextUI& note) {
        HWND hEdit = note.GetTextBase().GetEditWindow();
        if (hEdit != nullptr && ::GetParent(hEdit) == HWindow)
            pEdited = &note;
    });
    return pEdited;
}

RECT EditChild::NoteCanvasRect(const QvTextUI& note) const
{
    long left = 0, right = 0, top = 0, bottom = 0;
    note.GetRect(left, right, top, bottom);
    return {ModelToCanvasX(left), ModelToCanvasY(top), ModelToCanvasX(right), ModelToCanvasY(bottom)};
}

HWND EditChild::GetNoteEditControl()
{
    auto* pNote = static_cast<QvTextUI*>(GetEditedTextNote());
    return pNote != nullptr ? pNote->GetTextBase().GetEditWindow() : nullptr;
}

void EditChild::EndTextEdit()
{
    auto* pNote = static_cast<QvTextUI*>(GetEditedTextNote());
    ObjectChild::EndTextEdit();
    if (pNote == nullptr)
        return;
    QvTextBase& base = pNote->GetTextBase();
    const std::string before(base.GetText());
    // The edit as it was laid over the note: pixels back to model units
    // would move the note at any zoom but 100, so an edit left where it
    // stood keeps the note's rectangle exactly.
    const RECT unmoved = QvTextBase::AtLeastEditMinimum(CanvasToDevice(NoteCanvasRect(*pNote)));
    RECT pixels;
    if (base.EndEdit(pixels)) {
        if (!::EqualRect(&pixels, &unmoved)) {
            const RECT c = DeviceToCanvas(pixels);
            pNote->SetRect(CanvasToModelX(c.left), CanvasToModelX(c.right), CanvasToModelY(c.top),
                           CanvasToModelY(c.bottom));
        } else if (before != static_cast<const char*>(base.GetText())) {
            pNote->SetModified();
        }
    }
    UpdateObject(pNote, UPDATE_ADD_AGAIN, 0);
    ClearSelection();
}

void EditChild::TakeNoteEditRects()
{
    // An edit left open outside mode 7 is finished before the press goes on.
    if (GetMode() != MODE_NOTE_EDIT && GetEditedTextNote() != nullptr)
        EndTextEdit();
}

// ---- comments ----

int EditChild::EditComment(CString& text, const char* pCaption, Page* pPage)
{
    std::vector<char> buffer(SBCOMMENT_BUFFER, '\0');
    std::strncpy(buffer.data(), text, SBCOMMENT_BUFFER - 1);
    auto* pDialog = new (std::nothrow) TSBCommentDlg(this, buffer.data());
    if (pDialog == nullptr) {
        UIMessageBoxRes(IDS_EDIT_NOMEM_DIALOG, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    pDialog->SetCaption(pCaption);
    const int result = pDialog->Execute();
    delete pDialog;
    if (result != IDOK)
        return 0;
    if (pPage != nullptr)
        pPage->SetComment(buffer.data());
    else
        text = buffer.data();
    return 1;
}

int EditChild::EditSuperBlockComment()
{
    if (m_pPage == nullptr)
        return 0;
    CString text = m_pPage->GetComment();
    return EditComment(text, "SuperBlock Comment", m_pPage);
}

int EditChild::EditProgramComment()
{
    if (m_pProgram == nullptr)
        return 0;
    CString text = m_pProgram->GetComment();
    if (EditComment(text, "Program Comment", nullptr) == 0)
        return 0;
    m_pProgram->SetComment(text);
    return 1;
}
