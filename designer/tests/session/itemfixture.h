// The item tests' fixture: a designer session against the program's own
// server with page windows of the test frame, the dialog driver recording the
// boxes, and what the item editor does to the application record.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "editor/clipprog.h"
#include "editor/mdiedit.h"
#include "additem.h"
#include "mediafiles.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "serverenv.h"
#include "openfixture.h"
#include "session/itemrec.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"
#include "zelapi.h"

namespace itemtest {

using openserver::Exists;
using openserver::Read;


// The voice player signs in with the password token: it names the fixtures'
// session of user 7301, as the context does.
inline std::string ItemLaunchLine()
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + sessionserver::kServer +
           " : 0 : 0 : 0 : 7301 : 0 : 1 : 1 : session-open-7301 : 2 : session-open-7301 : 636 : 0 : 10000001";
}

// Run by a timer while a dialog's modal loop runs: true when it is done.
inline std::function<bool()> g_whenIdle;

inline void CALLBACK IdleProc(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    if (g_whenIdle && g_whenIdle()) {
        KillTimer(nullptr, idEvent);
        g_whenIdle = nullptr;
    }
}

// Runs done() once the dialog's loop is idle and ready() holds; a dialog
// that never gets there is cancelled with a failure after about ten seconds,
// so no driving can hang the program.
inline void WhenIdle(HWND hDlg, std::function<bool()> ready, std::function<void()> done)
{
    g_whenIdle = [hDlg, ready, done, ticks = 0]() mutable {
        if (!ready()) {
            if (++ticks < 200)
                return false;
            ADD_FAILURE() << "the dialog never came back to the front";
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        }
        done();
        return true;
    };
    SetTimer(nullptr, 0, 50, IdleProc);
}

inline std::string WithoutReturns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

class ItemServerTest : public openserver::OpenServerTest {
protected:
    std::string LaunchLine() override { return launchLine; }
    void SetUp() override
    {
        OpenServerTest::SetUp();
        if (HasFatalFailure())
            return;
        driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
            // The item dialogs bind their list (101) or ID (2001); the rest
            // are message boxes.
            if (onWindow) {
                if (const int answer = onWindow(h, record))
                    return answer;
            }
            if (onDialog && (GetDlgItem(h, 101) != nullptr || GetDlgItem(h, 2001) != nullptr))
                return onDialog(h, record);
            // A file chooser: the planned path typed, or cancelled.
            if (GetDlgItem(h, 0x47c) != nullptr || GetDlgItem(h, 0x480) != nullptr) {
                choosers.push_back(record.caption);
                if (chooserPath.empty())
                    return IDCANCEL;
                SetDlgItemTextA(h, GetDlgItem(h, 0x47c) != nullptr ? 0x47c : 0x480, chooserPath.c_str());
                return IDOK;
            }
            boxes.push_back(WithoutReturns(record.text));
            return 0;
        });
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
        sessionserver::Control({"RELEASE"});
        OpenServerTest::TearDown();
    }

    QvUserApp* Open(const char* entry)
    {
        if (session->FileOpen(entry) != 0)
            return nullptr;
        return session->GetActiveUserApp();
    }
    // The server's record of the active application's multimedia file.
    bool Stored(QvUserApp& rApp, int nRecord)
    {
        return Exists(sessionserver::StorePath() + static_cast<const char*>(rApp.GetText(UA_MISA_PATH)) + "\\R" +
                      std::to_string(nRecord));
    }

    // The item editor's Add; the number of list entries the commit refused.
    int AddItem(QvUserApp& rApp, bool bFax, const char* lpszName, int nId = 0, const char* lpszDescription = "",
                const char* lpszConfirm = "")
    {
        return AddApplicationItem(*session, rApp, bFax, lpszName, nId, lpszDescription, lpszConfirm);
    }
    // The editor's Edit and Delete on the listed item of the ID.
    void EditItem(QvUserApp& rApp, bool bFax, int nId, const std::function<void(QvSoftRec&)>& edit)
    {
        const QvItemFields& f = bFax ? kFaxItemFields : kVoiceItemFields;
        {
            QvFieldValue items(bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, &rApp);
            QvRecArray work(&items.AsRecArray());
            for (int i = 0; i < work.GetSize(); ++i) {
                if (QvFieldValue(f.wId, work.PeekAt(i)).AsInt32() != nId)
                    continue;
                if (edit)
                    edit(*work.GetAt(i));
                else
                    work.RemoveAt(i);
                break;
            }
            items.AssignRecArray(work);
        }
        rApp.VerifyAndApply();
    }
    // The listed items by ID: "ID name (description) [confirmation];".
    std::string Listed(QvUserApp& rApp, bool bFax)
    {
        std::map<int, std::string> byId;
        QvObArray& rList = rApp.ItemList(bFax);
        for (int i = 0; i < rList.GetSize(); ++i) {
            auto* pItem = static_cast<QvServerItem*>(rList.GetAt(i));
            std::string& text = byId[pItem->GetItemId()];
            text += std::to_string(pItem->GetItemId()) + " " + static_cast<const char*>(pItem->GetItemName()) + " (" +
                    static_cast<const char*>(pItem->GetItemDescription()) + ")";
            if (bFax)
                text += std::string(" [") +
                        static_cast<const char*>(QvFieldValue(FI_CONFIRM_DESCRIPTION, pItem).AsText()) + "]";
            text += ";";
        }
        std::string text;
        for (const auto& entry : byId)
            text += entry.second;
        return text;
    }

    std::function<int(HWND, const qvtest::BoxRecord&)> onDialog;
    // Asked first about every window shown; 0 leaves it to the others.
    std::function<int(HWND, const qvtest::BoxRecord&)> onWindow;
    std::string chooserPath;
    std::vector<std::string> choosers;
    std::string launchLine = ItemLaunchLine();
};

// A file of the test's own in the temporary folder.
inline std::string TempFile(const char* name, const std::string& bytes)
{
    char dir[MAX_PATH] = {};
    GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The link's and the voice player's files in the temporary folder, where an
// import's converted file lies while it is sent ("Voi", "qvr" and "qvp"
// names; other programs' files there are none of ours).
inline std::vector<std::string> TempListing()
{
    char dir[MAX_PATH] = {};
    GetTempPathA(sizeof dir, dir);
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((std::string(dir) + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = fd.cFileName;
        for (const char* prefix : {"voi", "qvr", "qvp"})
            if (_strnicmp(name.c_str(), prefix, 3) == 0)
                names.push_back(name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The item tests' fixture with the designer's clipboard program, which the
// page editors' copy and paste use.
class ClipItemServerTest : public ItemServerTest {
protected:
    void SetUp() override
    {
        ItemServerTest::SetUp();
        if (HasFatalFailure())
            return;
        clip = std::make_unique<ClipboardProgram>(*frame);
        frame->clipboardProgram = clip.get();
    }
    void TearDown() override
    {
        if (clip) {
            frame->clipboardProgram = nullptr;
            clip->Empty();
            clip.reset();
        }
        ItemServerTest::TearDown();
    }

    std::unique_ptr<ClipboardProgram> clip;
};

// The frame's Copy of the blocks: the clipboard emptied, the session told,
// the blocks copied with what they use.
inline int CopyBlocks(ClipboardProgram& rClip, QvWinApp& rSession, Page& rPage, const std::vector<PowerBlock*>& blocks)
{
    List selection;
    selection.ownsElements(false);
    for (PowerBlock* pBlock : blocks)
        selection.add(*pBlock);
    rClip.Empty();
    rSession.SetBlockClip();
    return rClip.CopyPowerBlocks(selection, &rPage);
}

// Each listed item's use count and "In use" against the item fields of the
// application's blocks that play it, read from the blocks themselves: ""
// when all agree, else "name: count c, played by n, In use s;" for each
// item that differs.
inline std::string UseCountMismatches(QvUserApp& rApp)
{
    std::map<std::pair<bool, int>, int> played;
    {
        ModelProgramScope asked(rApp.GetProgram());
        for (ListIterator pages(rApp.GetProgram()->GetPages()); pages;) {
            Page& page = static_cast<Page&>(pages++);
            for (ListIterator blocks(page.GetBlocks()); blocks;) {
                PowerBlock& block = static_cast<PowerBlock&>(blocks++);
                QvSoftRecPBV record(block.RecordID(), &block, block.GetHandle(), block.GetType());
                record.PrepareField(0xFFFF);
                const bool bFax = record.GetID() == 23004;
                for (int i = 0; i < record.GetNbVoiceFaxFields(); ++i)
                    ++played[{bFax, QvFieldValue(record.GetVoiceFaxField(i), &record).AsInt16()}];
            }
        }
    }
    std::string out;
    for (const bool bFax : {false, true}) {
        QvObArray& rList = rApp.ItemList(bFax);
        for (int i = 0; i < rList.GetSize(); ++i) {
            auto* pItem = static_cast<QvServerItem*>(rList.GetAt(i));
            const int nPlayed = played[{bFax, pItem->GetItemId()}];
            ZelSymbolState state{};
            ZelGetSymbolState(pItem->GetSymbol(), &state);
            const int nCount = static_cast<int>(state.RefCnt);
            const std::string shown = static_cast<const char*>(QvFieldValue(bFax ? FI_IN_USE : VI_IN_USE, pItem).AsText());
            if (nCount != nPlayed || shown != (nPlayed > 0 ? "Yes" : "No"))
                out += static_cast<const char*>(QvFieldValue(bFax ? FI_NAME : VI_NAME, pItem).AsText()) +
                       std::string(": count ") + std::to_string(nCount) + ", played by " +
                       std::to_string(nPlayed) + ", In use " + shown + ";";
        }
    }
    return out;
}

}  // namespace itemtest
