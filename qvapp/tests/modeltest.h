// Helpers of the model's tests: a program to work on, and a window that
// records the messages the model sends to its designer window.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/app.h"
#include "model/define.h"
#include "model/state.h"
#include "model/symtree.h"

// Whether a file or folder of that name exists.
inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace modeltest {

// A program of its own for each test, made current; the one that was current
// before is current again afterwards. The dialog module is one the process has
// loaded already, so that constructing a program shows no box.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pWasCurrent = GetCurrentProgram();
        m_pszWasDialogModule = g_Model.pszDialogModule;
        g_Model.pszDialogModule = "bwcc.dll";
        m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_TRUE(m_pProgram->IsValid());
    }
    void TearDown() override
    {
        delete m_pProgram;
        g_Model.pszDialogModule = m_pszWasDialogModule;
        SetCurrentProgram(m_pWasCurrent);
    }

    // A live variable of a type, added unchecked.
    Symbol* Add(const char* name, int type = 3, int canDelete = 1, int scope = 3)
    {
        Symbol record;
        InitSymbol(&record, name, 1, type, canDelete, 0, scope, 0, 0);
        SetSymbolStructFlag(&record, type);
        return AddSymbolNode(&record, type, 1, m_pProgram, nullptr);
    }

    // A page symbol made the current page.
    Symbol* GoToPage(const char* name)
    {
        Symbol* page = FindSymbolNode(*m_pProgram->GetTypeRoot(TYPE_PAGE), name, lstrcmpA);
        if (page == nullptr) {
            TProgram::DisableSymbolPageCheck off(m_pProgram);
            page = Add(name, TYPE_PAGE, 0, 0);
        }
        m_pProgram->SetCurrentPage(page);
        return page;
    }

    // Nodes of a tree with that exact name, tombstones counted apart.
    void CountNodes(int type, const char* name, int* pLive, int* pDead)
    {
        *pLive = *pDead = 0;
        ForEachSymbolNode(*LocateSymbolTree(type, m_pProgram), [&](Symbol* p) {
            if (std::string(p->Name) == name)
                ++*(p->Deleted ? pDead : pLive);
        });
    }

    TProgram* m_pProgram = nullptr;

private:
    TProgram* m_pWasCurrent = nullptr;
    const char* m_pszWasDialogModule = nullptr;
};

// Height of a name tree; fails the calling test where a stored balance is
// not the true one or the heights of two subtrees differ by more than one.
inline int CheckedTreeHeight(const Symbol* p)
{
    if (p == nullptr)
        return 0;
    int hl = CheckedTreeHeight(p->left);
    int hr = CheckedTreeHeight(p->right);
    int expected = hl > hr ? BALANCE_LEFT_HIGH : hl < hr ? BALANCE_RIGHT_HIGH : BALANCE_EVEN;
    EXPECT_LE(hl > hr ? hl - hr : hr - hl, 1) << "at " << p->Name;
    EXPECT_EQ(GetSymbolBalance(p), expected) << "at " << p->Name;
    EXPECT_EQ(GetSymbolPayloadSize(p), SYMBOL_PAYLOAD_SIZE) << "at " << p->Name;
    if (p->left != nullptr) {
        EXPECT_LT(lstrcmpA(p->left->Name, p->Name), 0) << "at " << p->Name;
    }
    if (p->right != nullptr) {
        EXPECT_GT(lstrcmpA(p->right->Name, p->Name), 0) << "at " << p->Name;
    }
    return 1 + (hl > hr ? hl : hr);
}

// One message as the sink window received it, with a copy of its record.
// A folder of its own made the current one, for what the model writes in
// the current folder (conversion logs); Leave, or the destructor, makes the
// folder that was current current again and removes this one with its files.
class ScratchCurrentFolder {
public:
    ~ScratchCurrentFolder() { Leave(); }
    // False when the folder could not be made or entered.
    bool Enter(const std::string& path)
    {
        if (!CreateDirectoryA(path.c_str(), nullptr))
            return false;
        m_folder = path;
        GetCurrentDirectoryA(sizeof m_wasCurrent, m_wasCurrent);
        return SetCurrentDirectoryA(path.c_str()) != FALSE;
    }
    void Leave()
    {
        if (m_folder.empty())
            return;
        SetCurrentDirectoryA(m_wasCurrent);
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA((m_folder + "\\*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((m_folder + "\\" + data.cFileName).c_str());
            } while (FindNextFileA(h, &data));
            FindClose(h);
        }
        RemoveDirectoryA(m_folder.c_str());
        m_folder.clear();
    }

private:
    std::string m_folder;
    char m_wasCurrent[MAX_PATH] = {};
};

struct SinkMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::string record;  // bytes of the record lParam pointed to (codes 1, 5, 6, 8, 10)
};

// A top-level window that records the messages at or above WM_USER.
class MessageSink {
public:
    MessageSink();
    ~MessageSink();
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    HWND Handle() const { return m_hWnd; }
    const std::vector<SinkMessage>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }
    // Which notification message's records to copy.
    void WatchNotification(UINT msg) { m_notify = msg; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    UINT m_notify = 0;
    std::vector<SinkMessage> m_messages;
};

// Bytes of the C run-time heap in use (every module of the process allocates
// there): the taken blocks that a walk of the heap finds, those smaller than
// `below` bytes only when it is given. A leak shows as growth over many rounds
// of the same work.
size_t HeapBytesInUse(size_t below = SIZE_MAX);

}  // namespace modeltest
