// EditChild: the page editor, the canvas that shows and edits one page of
// one program. It makes the displays of the page's blocks, connectors,
// goto lines and text notes, lays out their geometry from the pane's
// layout metrics, answers the goto router's geometry questions, adds
// dropped blocks, moves blocks, notes and segments, connects outputs to a
// clicked block, makes text notes and draws the printed-page grid.
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <vector>

#include "canvas/objchild.h"
#include "objects/goto.h"
#include "route/router.h"

class Goto;
class GotoBlock;
class Page;
class PowerBlock;
class PowerBlockIcon;
class Program;
class QvTextUI;
class CString;

class EditChild : public ObjectChild, public GotoGeometry {
public:
    // The parent is the page window, or null for the printing editor.
    EditChild(TWindow* pParent, const PaneLayout& entry, Program* pProgram, Page* pPage, ShellServices& shell);
    ~EditChild() override;

    // ChildWindow and ObjectChild
    void SetUnitsFromFont() override;
    void Rebuild() override;
    void Resized() override;
    void UpdateObject(UIObject* pObject, int code, int flags) override;
    int QueryDrop(DragContext& context, int x, int y) override;
    void BeginDrag(DragContext& context) override;
    void EndDrag(DragContext& context, bool cancelled) override;
    void Drop(DragContext& context, int x, int y) override;
    void Outline(DragContext& context, BandList& bands, int x, int y) override;
    int GetPaneType() override;
    UIObject* CreateTextNote() override;
    void AddObjectDisplay(UIObject* pObject) override;
    int ClickSelect(UIObject* pObject, bool exclusive, int how) override;
    // Adds a pasted object to the selection without refreshing the
    // commands, which the paste does once at its end: a refresh for each of
    // hundreds of blocks costs seconds.
    void SelectPasted(UIObject* pObject) { ObjectChild::ClickSelect(pObject, false, 1); }
    int IsEditor() override;
    bool IsPageEditor() override { return true; }
    BlockMetrics GetBlockMetrics() override;
    void EndTextEdit() override;
    UIObject* GetEditedTextNote() override;
    HWND GetNoteEditControl() override;
    void TakeNoteEditRects() override;
    int AddBlockFromPalette(PowerBlockIcon* pIcon, POINT canvas) override;
    int MoveObjects(DragContext& context, POINT canvas) override;
    // Kind 1 pastes the designer's clipboard at the point: 0 pasted, 1
    // cancelled, else the model's error.
    int PasteAt(POINT canvas, int kind) override;

    Page* GetPage() const { return m_pPage; }
    Program* GetProgram() const { return m_pProgram; }
    int AddBlockFromPane(DragContext& context, POINT canvas);
    int MoveSegment(DragContext& context, POINT canvas);
    void RerouteCrossedGotos(PowerBlock* pBlock);
    // The marked lines, block by block, each block's stubs first.
    void RouteMarkedGotos();
    // Whether the line's segments still join its connector to its target's
    // entry as this editor lays the two out, with no routing asked for.
    bool KeptRouteFits(Goto& line);
    // Adds the ends of the line that its segments no longer meet.
    void AddMovedEnds(Goto& line, std::set<const PowerBlock*>& moved);
    // Whether the line's segments stand left of or above the page, or run
    // through the icon of one of the moved blocks other than its two ends.
    bool RouteLooksBroken(Goto& line, const std::set<const PowerBlock*>& moved);
    // 1 when the comment was changed (Done), else 0.
    int EditSuperBlockComment();
    int EditProgramComment();
    // The page's displays for printing, built into this editor's layers and
    // grid: no cursor, scroll bars, extent or painting; blank notes skipped.
    // Without judging, every line not marked for routing keeps its route.
    void BuildDisplayInto(bool judgeRoutes = true);
    // Marks for routing each line whose kept route no longer fits as this
    // editor lays the page out now; it holds no displays afterwards.
    void MarkRoutesThatNoLongerFit();
    // With "Print Grid" on, the printed page's cell, measured when the
    // frame has none; the first-rebuild flag is used up either way.
    void MeasurePrintCell();

    // The goto router's geometry, in model units (canvas units for the
    // layout rectangle at a canvas point).
    RECT GetBlockLayoutRect(const PowerBlock& block, long x, long y) const;
    void GetConnectorPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y, long& halfWidth);
    void GetBlockEntry(const PowerBlock& block, long& x, long& y, long& nameWidth, long& typeWidth);
    // GotoGeometry
    void GetOutputPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y,
                        long& halfWidth) override;
    void GetEntryPoint(const PowerBlock& block, long& x, long& y, long& nameWidth, long& typeWidth) override;
    RECT GetBlockRect(const PowerBlock& block) override;
    GotoRouter* GetRouter() override { return &m_router; }
    SmartRouter& GetSmartRouter() { return m_router; }

    // What Rebuild set: the page extent and the printed-page cell (canvas
    // units), and the first-rebuild flag handed to the page measuring.
    SIZE GetPageExtent() const { return m_pageExtent; }
    SIZE GetPrintCell() const { return m_printCell; }
    int GetFirstRebuild() const { return m_firstRebuild; }
    void SetFirstRebuild(int flag) { m_firstRebuild = flag; }

protected:
    void SetupWindow() override;
    void Paint(HDC hDC, bool erase, RECT& rect) override;

private:
    // One pass over the page: notes, blocks, then the lines (invalidated
    // unless printing); the window is painted before the lines when asked.
    // Judging marks the lines whose kept route no longer fits.
    int BuildDisplays(bool printing, bool paintBeforeLines, bool judgeRoutes);
    // Where a block's shown connectors stand with its icon at a canvas
    // point: one top each, beside the branch that starts at the anchor.
    struct ConnectorLayout {
        std::vector<GotoBlock*> shown;
        std::vector<long> tops;
        long ax = 0, ay = 0;  // the anchor: the icon's right edge at its centre
        long left = 0;        // the connectors' left edge
        long width = 0, height = 0;
    };
    ConnectorLayout LayOutConnectors(PowerBlock& block, long x, long y);
    // Everything a block shows with its icon at a canvas point: its layout
    // rectangle and its connectors (canvas units).
    RECT GetBlockDisplayRect(PowerBlock& block, long x, long y);
    // How far (model units, right and down) a block standing at the model
    // point must go for its icon, its name label and its outputs to lie on
    // the page; on the grid when "Snap to Grid" is on.
    POINT OntoPageOffset(PowerBlock& block, long x, long y);
    bool AddBlockDisplays(PowerBlock& block, bool invalidate);
    bool AddGotoDisplays(Goto& line, bool invalidate);
    bool AddGotoDisplaysTo(Goto& line, const std::function<bool(DisplayObject*)>& place);
    bool AddNoteDisplay(QvTextUI& note, bool invalidate);
    // The note's model rectangle in canvas units, where its display stands.
    RECT NoteCanvasRect(const QvTextUI& note) const;
    // Adds the display; false (nothing added) for none.
    bool Place(DisplayObject* pDisplay, bool invalidate);
    void PaintPrintGrid(HDC hDC);
    bool IsOnPrinter();
    // The new block of an entry at a model point; the dialog asks for the
    // name unless an automatic name is allowed.
    int AddNewBlock(PowerBlockIcon* pIcon, long x, long y, bool allowAutoName);
    void ConnectSelectedTo(PowerBlock& target, int how);
    int EditComment(CString& text, const char* pCaption, Page* pPage);
    // Where a dragged display lands: the point less the press offset,
    // snapped when "Snap to Grid" is on (canvas units).
    POINT DropPoint(const DragContext& context, POINT c) const;

    Program* m_pProgram;  // not owned
    Page* m_pPage;        // not owned
    int m_firstRebuild = 2;
    // The block metrics in canvas units.
    int m_padding = 0;     // P
    int m_labelGap = 0;    // V
    int m_iconWidth = 0;   // W
    int m_labelWidth = 0;  // L
    int m_labelHeight = 0; // H
    int m_branch = 0;      // B
    SIZE m_pageExtent = {0, 0};
    SIZE m_printCell = {0, 0};
    SmartRouter m_router;
    // The line this window is laying out after routing it: the others are
    // told to show it again, this one shows it itself.
    Goto* m_pPlacingLine = nullptr;
};
