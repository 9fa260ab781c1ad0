// The file chooser of the voice sentence editor and the description files
// of prompts.
#include "dialogs/viewdesc.h"

#include <bwcc/bwcc.h>

#include <cstdio>
#include <cstring>

#include "dialogs/senteditids.h"
#include "model/errors.h"

namespace {

// Lets the user choose a file from a folder and edit the description kept beside it under the same
// base name. A list line is a name, a tab and the first line of the description; the name is cut
// from the line again whenever a path is needed. Selecting a line loads the whole description into
// the text box, and leaving the box writes a changed text back and rebuilds the line. OK joins the
// selected name and the text in the box into the caller's buffer.
const int kViewTabs[] = {56};
const int kDescriptionSize = 502;
const int kTextLimit = 501;

}  // namespace

// A dot counts only after the last separator. "hello.wav" becomes "hello.DSC", but in
// "C:\a.b\file" the dot belongs to the folder, so the extension is simply appended.
std::string WithExtension(const std::string& name, const std::string& extension)
{
    const size_t slash = name.find_last_of("\\/:");
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

bool ReadDescriptionFile(const std::string& path, size_t limit, std::string* pText)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::string text(limit, '\0');
    // Reads raw bytes, so line breaks arrive unchanged. The text is cut to the count read and then
    // at its first zero byte; an empty file gives an empty text and still true.
    const size_t got = std::fread(&text[0], 1, limit, f);
    std::fclose(f);
    text.resize(got);
    text.resize(std::strlen(text.c_str()));
    *pText = text;
    return true;
}

bool WriteDescriptionFile(const std::string& path, const std::string& text)
{
    // Removing a file that is not there counts as success: when the delete fails, the second test
    // asks whether the path is missing anyway.
    if (text.empty())
        return DeleteFileA(path.c_str()) != FALSE || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing writes out buffered bytes and can fail itself, so its result counts too. It stands
    // first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

std::string WithoutDoubleReturns(std::string text)
{
    // Written as i + 1 < size because size() - 1 would wrap round for an empty text. The length
    // stays the same: return, return, line feed becomes blank, return, line feed.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\r')
            text[i] = ' ';
    }
    return text;
}

DEFINE_RESPONSE_TABLE1(ViewDesc, TGenericForm)
    EV_LBN_SELCHANGE(IDC_VIEWDESC_LIST, SelectionChanged),
    EV_EN_KILLFOCUS(IDC_VIEWDESC_TEXT, TextLeft),
    EV_LBN_DBLCLK(IDC_VIEWDESC_LIST, CmNothing),
    EV_BN_CLICKED(IDC_VIEWDESC_RECORD, CmRecord),
END_RESPONSE_TABLE;

    // The result buffer is kept as a pointer and must outlive the dialog. A size of 0 or less
    // becomes 502, so a buffer passed with it must hold that many bytes, and m_nSize - 1 cannot go
    // negative.
    ViewDesc::ViewDesc(TWindow* parent, const char* name, const char* folder, const char* extension, char* result,
                       int size)
        : TGenericForm(nullptr, parent, name),
          m_Folder(folder != nullptr ? folder : ""),
          m_Extension(extension != nullptr ? extension : ".DSC"),
          m_pResult(result),
          m_nSize(size > 0 ? size : kDescriptionSize)
    {
        SetDialogHelpId(this, "File Descriptions");
}

std::string ViewDesc::DescriptionPath(const std::string& name) const
{
    return m_Folder + "\\" + WithExtension(name, m_Extension);
}

std::string ViewDesc::ReadDescription(const std::string& name, bool firstLine) const
{
    std::string text;
    // Reads one byte less than the result size, leaving room for the closing zero: 501 with the
    // default of 502. A missing file simply gives an empty description.
    if (!ReadDescriptionFile(DescriptionPath(name), static_cast<size_t>(m_nSize - 1), &text))
        return "";
    if (firstLine) {
        text = text.substr(0, 255);
        const size_t end = text.find_first_of("\r\n");
        if (end != std::string::npos)
            text.resize(end);
    }
    return text;
}

// Returns an empty name for index -1, which LB_GETCURSEL gives without a selection, so callers can
// pass its result on unchecked.
std::string ViewDesc::LineName(int index) const
{
    if (index < 0)
        return "";
    HWND list = GetDlgItem(HWindow, IDC_VIEWDESC_LIST);
    const int length = static_cast<int>(::SendMessageA(list, LB_GETTEXTLEN, index, 0));
    if (length < 0)
        return "";
    // LB_GETTEXTLEN does not count the closing zero that LB_GETTEXT writes, hence the extra
    // character, which is cut off again below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? "" : text.substr(0, tab);
}

void ViewDesc::SetupWindow()
{
    TGenericForm::SetupWindow();
    char caption[MAX_PATH + 32];
    std::snprintf(caption, sizeof caption, "%s / %s", "File Descriptions", m_Folder.c_str());
    SetWindowTextA(HWindow, caption);
    HWND list = GetDlgItem(HWindow, IDC_VIEWDESC_LIST);
    ::SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(kViewTabs));
    // Together with the closing zero this fills the 2048 bytes CanClose reads.
    SendDlgItemMessageA(HWindow, IDC_VIEWDESC_TEXT, EM_LIMITTEXT, 2047, 0);
    const DWORD attributes = GetFileAttributesA(m_Folder.c_str());
    // With a bad folder the dialog stays open with an empty list, and CanClose then refuses OK
    // because no file is selected.
    if (m_Folder.empty() || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        BWCCMessageBox(HWindow, "The specified directory or file is invalid", "", MB_OK | MB_ICONSTOP);
        return;
    }
    // Full paths throughout: the process's current folder is not touched.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((m_Folder + "\\*.*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const std::string name = found.cFileName;
            const size_t dot = name.rfind('.');
            // Description files are skipped in this pass, whatever the case of their extension;
            // the second pass deals with them.
            if (dot != std::string::npos && lstrcmpiA(name.c_str() + dot, m_Extension.c_str()) == 0)
                continue;
            const std::string line = name + "\t" + ReadDescription(name, true);
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Descriptions whose file is not there (yet) are listed too.
    h = FindFirstFileA((m_Folder + "\\*" + m_Extension).c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const std::string name = found.cFileName;
            const size_t dot = name.rfind('.');
            const std::string base = dot != std::string::npos ? name.substr(0, dot) : name;
            const std::string line = base + "\t" + ReadDescription(base, true);
            const LPARAM text = reinterpret_cast<LPARAM>(line.c_str());
            // The whole line is compared. A file without an extension gives the same line in both
            // passes, so it is listed once.
            if (::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text) == LB_ERR)
                ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no selection message to the dialog, so the text box has to be filled
        // by a direct call.
        SelectionChanged();
    }
}

void ViewDesc::SelectionChanged()
{
    const int index = static_cast<int>(SendDlgItemMessageA(HWindow, IDC_VIEWDESC_LIST, LB_GETCURSEL, 0, 0));
    const std::string name = LineName(index);
    // The string returned by ReadDescription lives until the end of this statement, long enough
    // for the call to use its characters.
    SetDlgItemTextA(HWindow, IDC_VIEWDESC_TEXT, name.empty() ? "" : ReadDescription(name, false).c_str());
}

// Writes to the file of the line selected at this moment, so it counts on the focus leaving the
// text box before the selection moves to another line.
void ViewDesc::TextLeft()
{
    HWND list = GetDlgItem(HWindow, IDC_VIEWDESC_LIST);
    const int index = static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0));
    const std::string name = LineName(index);
    // Only a text the user changed is written: an unchanged one would cut a
    // longer file to what the box shows.
    if (name.empty() || SendDlgItemMessageA(HWindow, IDC_VIEWDESC_TEXT, EM_GETMODIFY, 0, 0) == 0)
        return;
    // Clearing the flag keeps the same text from being written again the next time the box loses
    // the focus.
    SendDlgItemMessageA(HWindow, IDC_VIEWDESC_TEXT, EM_SETMODIFY, FALSE, 0);
    char text[kTextLimit + 1] = "";
    GetDlgItemTextA(HWindow, IDC_VIEWDESC_TEXT, text, sizeof text);
    WriteDescriptionFile(DescriptionPath(name), text);
    // The description is read back from the file, so the line shows what is stored there, cut to
    // its first line.
    const std::string line = name + "\t" + ReadDescription(name, true);
    ::SendMessageA(list, LB_DELETESTRING, index, 0);
    // The line may land at another place than the one it was removed from, so the returned index
    // is selected.
    const int at = static_cast<int>(::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
    ::SendMessageA(list, LB_SETCURSEL, at, 0);
}

void ViewDesc::CmRecord() { ReportNotAvailable(PROMPT_RECORDING); }

bool ViewDesc::CanClose()
{
    if (!TGenericForm::CanClose())
        return false;
    const int index = static_cast<int>(SendDlgItemMessageA(HWindow, IDC_VIEWDESC_LIST, LB_GETCURSEL, 0, 0));
    const std::string name = LineName(index);
    if (name.empty()) {
        BWCCMessageBox(HWindow, "No File Selected", "", MB_OK | MB_ICONSTOP);
        return false;
    }
    char text[2048] = "";
    GetDlgItemTextA(HWindow, IDC_VIEWDESC_TEXT, text, sizeof text);
    // Takes the text from the box rather than the file, so an edit counts even if it was not
    // written back. The copy below cuts the result to m_nSize - 1 characters.
    const std::string result = name + "\t" + WithoutDoubleReturns(text);
    if (m_pResult != nullptr && m_nSize > 0)
        lstrcpynA(m_pResult, result.c_str(), m_nSize);
    return true;
}
