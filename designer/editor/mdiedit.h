// The page window: one page of one program, with its page editor and
// scroll bars. A program's page windows are numbered from 1; the last one
// to close ends the program.
#pragma once

#include "editor/mdichild.h"

class Page;
class Program;

class EditMDI : public UIMDIChild {
public:
    // Takes the number after the program's open page windows; the frame
    // counts the window in once it is made.
    EditMDI(TMDIClient& client, const WindowLayout& layout, Program* pProgram, Page* pPage, const char* title,
            ShellServices& shell);
    // One window fewer on the program; the last one deletes it.
    ~EditMDI() override;

    // Code 3 on the window's own page closes the window, any other code on
    // it rebuilds the panes; the page's objects go to the panes.
    void UpdateObject(UIObject* pObject, int code, int flags) override;
    // Asks to save a modified program, then the session closes it. Before
    // the application is saved or closed, every window of the program has
    // ended its note edit.
    bool CanClose() override;
    // The in-place note edit of this window ended into its note, and that
    // of every page window of the same program.
    void EndNoteEdit();
    void EndProgramNoteEdits();

    // A window of the same program with that number closed.
    void SiblingClosed(int number);
    int GetNumber() const { return m_number; }
    Program* GetProgram() const { return m_pProgram; }
    Page* GetPage() const { return m_pPage; }
    // A window that could not be made was never counted on its program:
    // it gives the program back to the caller before it is deleted.
    void ReleaseProgram() { m_pProgram = nullptr; }

protected:
    ChildWindow* MakePane(const PaneLayout& entry) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Activated(HWND hActivated, HWND hDeactivated);
    // Whether this window's close closes the application: its program's
    // last window, or any window while the frame closes them all.
    bool ClosesApplication();

    Program* m_pProgram;  // shared by the program's page windows
    Page* m_pPage;        // the program's
    int m_number;
};

// The name of a program's file without its folder and extension.
void GetProgramBaseName(const char* pPath, char* pBuffer, size_t size);
