// The frame's editing commands on the active page window: Delete, Cut, Copy
// and Paste with their refusals, the end of paste placement, the label
// fonts, a block's outputs, text notes and comments, and the block commands
// Configure, Block Properties, Stub/Restore Line and Rename. The frame
// decides what may be done and in which order; the clipboard program, the
// page editor and the model do the work.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "canvas/canvstr.h"
#include "canvas/updcodes.h"
#include "dialogs/namepb.h"
#include "dialogs/namepbids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/editstr.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "qvflthnd.h"
#include "qvintabw.h"
#include "qvmsgbox.h"
#include "session/qvmenu.h"
#include "session/qvwinapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace {

// A selected object and its class, taken while every object is alive: a
// deletion may free others of the list (a block's gotos and connectors).
struct Selected {
    UIObject* pObject;
    int kind;
};

std::vector<Selected> SelectionOf(EditChild& editor)
{
    std::vector<Selected> objects;
    for (ListIterator it(editor.GetSelection()); it;) {
        auto& object = static_cast<UIObject&>(it++);
        objects.push_back({&object, object.isA()});
    }
    return objects;
}

// Whether the goto or connector still belongs to a block of the page.
bool IsOnPage(Page& page, const UIObject* pObject, int kind)
{
    for (ListIterator blocks(page.GetBlocks()); blocks;) {
        auto& block = static_cast<PowerBlock&>(blocks++);
        if (kind == ID_GOTO) {
            for (ListIterator gotos(block.GetGotos()); gotos;)
                if (&(gotos++) == pObject)
                    return true;
        } else {
            Array& connectors = block.GetGotoBlocks();
            for (int i = 0; i < connectors.getItemsInContainer(); ++i)
                if (&connectors[i] == pObject)
                    return true;
        }
    }
    return false;
}

bool IsProtected(int nType)
{
    return nType == PBT_BEGIN || nType == PBT_END || nType == PBT_CONTINUE || nType == PBT_ROTARY;
}

// The refusal of a protected block for Delete, Cut, Copy and Rename, in
// that column order: Start, End, Continue, Rotary Dial.
UINT RefusalOf(int nType, int nColumn)
{
    static const UINT table[4][4] = {
        {IDS_DELETE_START, IDS_CUT_START, IDS_COPY_START, IDS_RENAME_START},
        {IDS_DELETE_END, IDS_CUT_END, IDS_COPY_END, IDS_RENAME_END},
        {IDS_DELETE_CONTINUE, IDS_CUT_CONTINUE, IDS_COPY_CONTINUE, IDS_RENAME_CONTINUE},
        {IDS_DELETE_ROTARY, IDS_CUT_ROTARY, IDS_COPY_ROTARY, IDS_RENAME_ROTARY},
    };
    const int row = nType == PBT_BEGIN ? 0 : nType == PBT_END ? 1 : nType == PBT_CONTINUE ? 2 : 3;
    return table[row][nColumn];
}
enum { COL_DELETE, COL_CUT, COL_COPY, COL_RENAME };

// A protected block's refusal goes through the process fault handler.
void ReportRefusal(UINT nId)
{
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    if (pHandler == nullptr) {
        UIMessageBoxRes(nId, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QvArgList message(nId);
    pHandler->ReportFault(0x20000, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0, __FILE__,
                          __LINE__);
}

bool Confirmed(UINT nId)
{
    return UIMessageBoxRes(nId, nullptr, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

const char* LabelFontName(UINT nId)
{
    switch (nId) {
    case CM_BLOCK_FONT: return "powerblock_label";
    case CM_PALETTE_FONT: return "icon_label";
    default: return "default_textnotes";
    }
}

// The one block selected in the active page window, or null.
PowerBlock* SoleSelectedBlock(const UIMDIFrame& frame)
{
    EditMDI* pWindow = frame.GetActivePageWindow();
    auto* pEditor = pWindow != nullptr ? pWindow->FindPane<EditChild>() : nullptr;
    UIObject* pHead = pEditor != nullptr ? pEditor->GetSelection().Head() : nullptr;
    if (pHead == nullptr || pHead->isA() != ID_POWERBLOCK || pEditor->GetSelection().getItemsInContainer() != 1)
        return nullptr;
    return static_cast<PowerBlock*>(pHead);
}

}  // namespace

// ---- the common rules ----

EditChild* UIMDIFrame::EditorOrTell(EditMDI** ppWindow, UINT nNoWindowText)
{
    EditMDI* pWindow = PageWindowOrTell(nNoWindowText);
    if (pWindow == nullptr)
        return nullptr;
    auto* pEditor = pWindow->FindPane<EditChild>();
    if (pEditor == nullptr) {
        UIMessageBoxRes(IDS_NO_EDIT_CHILD, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (ppWindow != nullptr)
        *ppWindow = pWindow;
    return pEditor;
}

PowerBlock* UIMDIFrame::OneBlockOrTell(EditChild& editor)
{
    UIObject* pHead = editor.GetSelection().Head();
    if (pHead == nullptr || pHead->isA() != ID_POWERBLOCK) {
        UIMessageBoxRes(IDS_SELECT_POWERBLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (editor.GetSelection().getItemsInContainer() > 1) {
        UIMessageBoxRes(IDS_ONLY_ONE_BLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return static_cast<PowerBlock*>(pHead);
}

// ---- Delete, Cut, Copy, Paste, Esc ----

EditChild* UIMDIFrame::EditCommandStart(UINT nNoteMessage)
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr || pEditor->GetMode() != MODE_NOTE_EDIT)
        return pEditor;
    // The note being edited takes the command: Delete is one character.
    if (HWND hEdit = pEditor->GetNoteEditControl()) {
        if (nNoteMessage == WM_KEYDOWN) {
            ::SendMessageA(hEdit, WM_KEYDOWN, VK_DELETE, 0x01530001);
            ::SendMessageA(hEdit, WM_KEYUP, VK_DELETE, 0xC1530001);
        } else {
            ::SendMessageA(hEdit, nNoteMessage, 0, 0);
        }
    }
    return nullptr;
}

void UIMDIFrame::CmEditDelete()
{
    if (EditChild* pEditor = EditCommandStart(WM_KEYDOWN))
        DeleteSelection(*pEditor);
}

void UIMDIFrame::DeleteSelection(EditChild& editor)
{
    const std::vector<Selected> objects = SelectionOf(editor);
    if (objects.empty())
        return;
    if (m_app.IsOptionSet(UIOPT_CONFIRM_DELETES) && !Confirmed(IDS_EDIT_CONFIRM_DELETE))
        return;
    Page* pPage = editor.GetPage();
    for (const Selected& s : objects) {
        switch (s.kind) {
        case ID_POWERBLOCK: {
            auto* pBlock = static_cast<PowerBlock*>(s.pObject);
            if (IsProtected(pBlock->GetType())) {
                ReportRefusal(RefusalOf(pBlock->GetType(), COL_DELETE));
                break;
            }
            if (!pBlock->CanDelete())
                break;
            BroadcastUpdate(pBlock, UPDATE_REMOVE, 3);
            pPage->DeletePowerBlock(pBlock);
            ::SendMessageA(HWindow, UM_OBJECTCHANGED, 0, 1);
            break;
        }
        case ID_TEXTNOTE: {
            auto* pNote = static_cast<QvTextUI*>(s.pObject);
            BroadcastUpdate(pNote, UPDATE_REMOVE, 3);
            pPage->DeleteTextNote(pNote);
            ::SendMessageA(HWindow, UM_OBJECTCHANGED, 0, 1);
            break;
        }
        case ID_GOTO: {
            if (!IsOnPage(*pPage, s.pObject, ID_GOTO))
                break;  // went with a block deleted before it
            auto* pGoto = static_cast<Goto*>(s.pObject);
            BroadcastUpdate(pGoto, UPDATE_REMOVE, 0);
            PowerBlock* pFrom = pGoto->GetFrom();
            // A fixed default goto stays, silently.
            if (pFrom != nullptr && pFrom->CanDeleteGoto(pGoto)) {
                pFrom->DeleteGoto(pGoto);
                ::SendMessageA(HWindow, UM_OBJECTCHANGED, 0, 1);
            }
            break;
        }
        case ID_GOTOBLOCK:
            ::MessageBeep(MB_ICONEXCLAMATION);
            break;
        default:
            break;
        }
    }
    // Once for the whole selection.
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->UpdateCommands();
}

void UIMDIFrame::CmEditCut()
{
    if (EditChild* pEditor = EditCommandStart(WM_CUT))
        CopySelection(*pEditor, true);
}

void UIMDIFrame::CmEditCopy()
{
    if (EditChild* pEditor = EditCommandStart(WM_COPY))
        CopySelection(*pEditor, false);
}

void UIMDIFrame::CopySelection(EditChild& editor, bool bCut)
{
    List blocks;
    blocks.ownsElements(false);
    List notes;
    notes.ownsElements(false);
    int nBlocks = 0;
    int nNotes = 0;
    bool bRefused = false;
    for (const Selected& s : SelectionOf(editor)) {
        if (s.kind == ID_POWERBLOCK) {
            auto* pBlock = static_cast<PowerBlock*>(s.pObject);
            if (IsProtected(pBlock->GetType())) {
                ReportRefusal(RefusalOf(pBlock->GetType(), bCut ? COL_CUT : COL_COPY));
                bRefused = true;
                // Out of the selection, so that the deletion does not see it.
                if (bCut)
                    editor.Deselect(pBlock);
                continue;
            }
            blocks.add(*pBlock);
            ++nBlocks;
        } else if (s.kind == ID_TEXTNOTE) {
            notes.add(*s.pObject);
            ++nNotes;
        }
    }
    if (nBlocks == 0 && nNotes == 0) {
        if (!bRefused)
            UIMessageBoxRes(bCut ? IDS_CUT_NOTHING : IDS_COPY_NOTHING, nullptr, MB_OK | MB_ICONEXCLAMATION);
        if (bRefused && bCut)
            DeleteSelection(editor);
        return;
    }
    // The model's clipboard is emptied with the designer's, and the session
    // told that blocks are clipped, before anything is copied.
    m_pClipboard->Empty();
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->SetBlockClip();
    int result = 0;
    if (nBlocks > 0)
        result = m_pClipboard->CopyPowerBlocks(blocks, editor.GetPage());
    if (nNotes > 0 && (!bCut || result == 0))
        m_pClipboard->CopyTextNotes(notes, editor.GetPage(), nBlocks > 0 && result == 0);
    // A failed block copy deletes nothing.
    if (bCut && result == 0)
        DeleteSelection(editor);
}

void UIMDIFrame::CmEditPaste()
{
    EditChild* pEditor = EditCommandStart(WM_PASTE);
    if (pEditor == nullptr)
        return;
    if (m_pClipboard == nullptr || m_pClipboard->IsEmpty()) {
        UIMessageBoxRes(IDS_CLIPBOARD_EMPTY, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (ZelCanIPaste(0) == 0) {
        UIMessageBoxRes(IDS_CLIP_NOT_BLOCKS, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int nKind = pEditor->GetPage() != nullptr ? pEditor->GetPage()->GetKind() : 0;
    if (m_pClipboard->HoldsEndBlock() && (nKind == 0 || nKind == 2)) {
        UIMessageBoxRes(nKind == 0 ? IDS_CANVAS_PASTE_END_MAIN : IDS_CANVAS_PASTE_END_VERIFY, nullptr,
                        MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_app.IsOptionSet(UIOPT_CONFIRM_DELETES) && !Confirmed(IDS_EDIT_CONFIRM_PASTE))
        return;
    pEditor->ClearSelection();
    pEditor->BeginPaste();
}

void UIMDIFrame::CmPasteCancel()
{
    EditMDI* pWindow = GetActivePageWindow();
    auto* pEditor = pWindow != nullptr ? pWindow->FindPane<EditChild>() : nullptr;
    if (pEditor != nullptr && pEditor->GetMode() == MODE_PASTE) {
        pEditor->PasteAt({0, 0}, 0);
        pEditor->SayNothingPasted(IDS_PASTE_CANCELLED);
    }
    // Esc ends a drag too, wherever it began.
    CancelDrags();
}

void UIMDIFrame::CancelDrags()
{
    if (ObjectChild* pSource = GetCanvasProcess().drag.source)
        if (pSource->GetMode() == MODE_DRAGGING)
            pSource->CancelDrag();
    if (auto* pTabs = dynamic_cast<QvInTabWnd*>(m_paletteManager.GetInnerWnd()))
        pTabs->CancelDrag();
    if (GetMainFrame().IsDragging())
        GetMainFrame().CancelDrag();
}

// ---- named fonts ----

void UIMDIFrame::CmLabelFont(UINT nId)
{
    if (nId == CM_BLOCK_FONT) {
        // The page grid measures the printed page again with the new font.
        m_printPage = {0, 0};
        EndNoteEditing();
    }
    Fonts& fonts = m_app.GetFonts();
    FontObject* pOld = fonts.Find(LabelFontName(nId));
    if (pOld == nullptr) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    FontObject* pChosen = ChooseFontObject(pOld, HWindow);
    if (pChosen == nullptr)
        return;
    fonts.Add(pChosen, true);
    RemeasureChildren();
    RefreshChildren();
}

// ---- a block's outputs ----

void UIMDIFrame::CmOutputs(UINT nId)
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    EndNoteEditing();
    PowerBlock* pBlock = OneBlockOrTell(*pEditor);
    // The grayed "(No block selected)" is no output.
    if (pBlock == nullptr || nId == CM_OUTPUTS_NONE)
        return;
    Array& connectors = pBlock->GetGotoBlocks();
    const int nConnectors = connectors.getItemsInContainer();
    if (nId == CM_OUTPUTS_SHOW_ALL || nId == CM_OUTPUTS_HIDE_ALL) {
        for (int i = 0; i < nConnectors; ++i)
            static_cast<GotoBlock&>(connectors[i]).shown = nId == CM_OUTPUTS_SHOW_ALL ? 1 : 0;
    } else if (const int n = static_cast<int>(nId) - CM_OUTPUT_FIRST; n >= 0 && n < nConnectors) {
        auto& connector = static_cast<GotoBlock&>(connectors[n]);
        connector.shown = connector.shown != 0 ? 0 : 1;
    }
    BroadcastUpdate(pBlock, UPDATE_REMOVE, 2);
    BroadcastUpdate(pBlock, UPDATE_ADD, 2);
    // In place: its gotos are marked for routing and the program modified.
    pBlock->MoveTo(pBlock->GetX(), pBlock->GetY());
    BroadcastUpdate(pBlock, UPDATE_REBUILD, 0);
    pEditor->RouteMarkedGotos();
    // The removal took the block out of the selection; it stays selected,
    // so that the next output can be chosen from the same menu.
    if (!pEditor->IsSelected(pBlock))
        pEditor->GetSelection().add(*pBlock);
    ::UpdateWindow(HWindow);
    ::UpdateWindow(pEditor->GetHandle());
}

void UIMDIFrame::FillOutputsPopup(HMENU hPopup)
{
    while (::GetMenuItemCount(hPopup) > 0)
        ::DeleteMenu(hPopup, 0, MF_BYPOSITION);
    PowerBlock* pBlock = SoleSelectedBlock(*this);
    if (pBlock == nullptr) {
        ::AppendMenuA(hPopup, MF_STRING | MF_GRAYED, CM_OUTPUTS_NONE, "(No block selected)");
        return;
    }
    QvGotoMenu menu(pBlock);
    menu.Attach(hPopup);
    menu.Build();
    // The pop-up stays the menu bar's.
    menu.Detach();
}

void UIMDIFrame::FillEditPopup(HMENU hPopup)
{
    // The Edit pop-up: the one that holds Cut; its outputs pop-up is its
    // only nested one.
    if (::GetMenuState(hPopup, CM_EDIT_CUT, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    const int count = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < count; ++i) {
        if (HMENU hOutputs = ::GetSubMenu(hPopup, i)) {
            const bool bOneBlock = SoleSelectedBlock(*this) != nullptr;
            ::EnableMenuItem(hPopup, i, MF_BYPOSITION | (bOneBlock ? MF_ENABLED : MF_GRAYED));
            FillOutputsPopup(hOutputs);
            return;
        }
    }
}

// ---- text notes and comments ----

void UIMDIFrame::CmCreateTextNote()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    EndNoteEditing();
    pEditor->BeginTextNote();
}

void UIMDIFrame::CmEditTextNote()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    UIObject* pHead = pEditor->GetSelection().Head();
    if (pEditor->GetSelection().getItemsInContainer() != 1 || pHead == nullptr || pHead->isA() != ID_TEXTNOTE)
        return;
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->UpdateCommands();
    pEditor->OpenNoteEdit(pHead);
}

void UIMDIFrame::CmTextNoteFont()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = EditorOrTell(&pWindow);
    if (pEditor == nullptr)
        return;
    EndNoteEditing();
    std::vector<QvTextUI*> notes;
    for (const Selected& s : SelectionOf(*pEditor))
        if (s.kind == ID_TEXTNOTE)
            notes.push_back(static_cast<QvTextUI*>(s.pObject));
    if (notes.empty()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    FontObject* pStart = notes.front()->GetFontObject();
    if (pStart == nullptr)
        pStart = m_app.GetFonts().Find("default_textnotes");
    FontObject* pChosen = pStart != nullptr ? ChooseFontObject(pStart, HWindow) : nullptr;
    if (pChosen != nullptr) {
        for (QvTextUI* pNote : notes) {
            pNote->SetFontObject(new FontObject("", *pChosen));
            pNote->SetModified();
        }
        delete pChosen;
    }
    // Chosen or not, the windows are refreshed and the program marked.
    RefreshChildren();
    if (Program* pProgram = pWindow->GetProgram())
        pProgram->SetModified();
}

void UIMDIFrame::CmSuperBlockComment()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = EditorOrTell(&pWindow);
    if (pEditor == nullptr)
        return;
    EndNoteEditing();
    // Done on an unchanged text is no change.
    const CString before = pEditor->GetPage() != nullptr ? pEditor->GetPage()->GetComment() : CString();
    if (pEditor->EditSuperBlockComment() != 0 && pWindow->GetProgram() != nullptr &&
        std::strcmp(before, pEditor->GetPage()->GetComment()) != 0)
        pWindow->GetProgram()->SetModified();
}

void UIMDIFrame::CmProgramComment()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = EditorOrTell(&pWindow);
    if (pEditor == nullptr)
        return;
    Program* pProgram = pWindow->GetProgram();
    if (pProgram == nullptr)
        return;
    const CString before = pProgram->GetComment();
    if (pEditor->EditProgramComment() != 0 && std::strcmp(before, pProgram->GetComment()) != 0)
        pProgram->SetModified();
}

// ---- block commands ----

PowerBlock* UIMDIFrame::BlockCommandStart(EditMDI*& pWindow, EditChild*& pEditor)
{
    pEditor = EditorOrTell(&pWindow);
    return pEditor != nullptr ? OneBlockOrTell(*pEditor) : nullptr;
}

void UIMDIFrame::CmConfigure()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = nullptr;
    BlockCommandStart(pWindow, pEditor);
}

void UIMDIFrame::CmBlockProperties()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = nullptr;
    PowerBlock* pBlock = BlockCommandStart(pWindow, pEditor);
    if (pBlock == nullptr)
        return;
    // The sheet has every window drop the block's displays before its gotos
    // change and make them again afterwards.
    bool bChanged = false;
    {
        // Confirmed as cancelled, the block stays selected.
        KeepSelected keep(pBlock);
        pBlock->EditProperties(&bChanged);
    }
    if (!bChanged)
        pWindow->UpdateObject(pBlock, UPDATE_REDRAW, 0);
}

void UIMDIFrame::CmStubLine()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    UIObject* pHead = pEditor->GetSelection().Head();
    if (pHead == nullptr || pHead->isA() != ID_GOTO) {
        UIMessageBoxRes(IDS_SELECT_GOTO, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const unsigned long stub = m_app.IsOptionSet(UIOPT_LABEL_STUB_GOTOS) ? GF_LABELLED : GF_STUB;
    for (const Selected& s : SelectionOf(*pEditor)) {
        if (s.kind != ID_GOTO)
            continue;
        auto* pGoto = static_cast<Goto*>(s.pObject);
        if (pGoto->TestFlags(GF_STUB | GF_LABELLED))
            pGoto->ClearFlags(GF_STUB | GF_LABELLED);
        else
            pGoto->SetFlags(stub);
        pGoto->MarkForReroute();
        pGoto->ClearFlags(GF_MANUAL);
        // The file keeps the line's form: a change not marked would be lost.
        pGoto->SetModified();
        BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
    }
}

void UIMDIFrame::CmRename()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = nullptr;
    PowerBlock* pBlock = BlockCommandStart(pWindow, pEditor);
    if (pBlock == nullptr)
        return;
    if (IsProtected(pBlock->GetType())) {
        ReportRefusal(RefusalOf(pBlock->GetType(), COL_RENAME));
        return;
    }
    if (pBlock->GetType() == PBT_VERIFY_END && pEditor->GetPage() != nullptr && pEditor->GetPage()->GetKind() == 2) {
        UIMessageBoxRes(IDS_RENAME_VERIFY_END, nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    char caption[80];
    std::snprintf(caption, sizeof caption, "Rename Block %.50s", pBlock->GetName());
    char name[NAMEPB_NAME_LIMIT + 1];
    std::snprintf(name, sizeof name, "%s", pBlock->GetName());
    for (;;) {
        auto* pDialog = new (std::nothrow) TNamePBDialog(this, name, caption, true);
        if (pDialog == nullptr) {
            UIMessageBoxRes(IDS_EDIT_NOMEM_DIALOG, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        const int answer = pDialog->Execute();
        delete pDialog;
        if (answer != IDOK)
            return;
        // OK on the name as it stands changes nothing; the model would
        // take it for a name already in use.
        if (std::strcmp(name, pBlock->GetName()) == 0)
            return;
        int retry = 0;
        if (pBlock->Rename(name, &retry) == 1) {
            ShowRenamedBlock(*pBlock);
            return;
        }
        // The dialog again with the typed text when the model asks for
        // another name.
        if (retry == 0)
            return;
    }
}

// A new name changes only the block's labels, the lead-ins of the lines
// into it (their length follows the labels' width) and the labels of stubs
// that name it: those are laid out again, in every window of the page, and
// the page's other lines keep the routes the user sees.
void UIMDIFrame::ShowRenamedBlock(PowerBlock& block)
{
    if (Page* pPage = block.getPage())
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& from) {
            ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
                if (line.GetTarget() == &block)
                    line.MarkForReroute();
            });
        });
    BroadcastUpdate(&block, UPDATE_REBUILD, 1);
}
