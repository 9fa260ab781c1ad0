// The editor windows: opening at a line, writing the text back into the
// caller's heap block, closing, and going to a line.
#include <gtest/gtest.h>
#include <malloc.h>
#include <qvedit/qvedit.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs real editor windows against a hidden owner window and checks what they do to the caller's
// variables. The fixture passes the addresses of its text pointer, open flag and window slot to
// MakeFileWindow, and the tests then drive the edit control with window messages. The text pointer
// changes only when CUpdateBuffer is called or the editor closes, so typed text is compared after
// one of those. Texts come from malloc because the library may replace or drop the block, and the
// fixture frees whatever the pointer holds at the end.
char* Heap(const char* text)
{
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

std::string TextOf(HWND hWnd)
{
    // One extra character leaves room for the terminator that GetWindowTextA writes; resizing to
    // its return value, which leaves the terminator out, cuts it off again.
    std::string s(static_cast<size_t>(GetWindowTextLengthA(hWnd)) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hWnd, &s[0], static_cast<int>(s.size()))));
    return s;
}

// A designer window that owns the editors, and one editor's text, flag and
// window slot.
class EditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExA(0, "STATIC", "Designer", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(owner, nullptr);
    }

    // The owner goes first: closing its editors writes through &text, so freeing the block before
    // that would leave them a dangling pointer.
    void TearDown() override
    {
        if (owner != nullptr)
            DestroyWindow(owner);  // closes the editors it owns
        std::free(text);
    }

    // Opens the editor over `text`; the edit control is in `edit`.
    void Open(const char* initial, int line)
    {
        // A null initial text stays a null pointer, so a test can open an editor over no text at
        // all.
        text = initial != nullptr ? Heap(initial) : nullptr;
        ASSERT_EQ(MakeFileWindow(owner, "DLL Function Definitions", &text, &open, &editor, line), 0);
        ASSERT_NE(editor, nullptr);
        edit = FindWindowExA(Window(), nullptr, "Edit", nullptr);
        ASSERT_NE(edit, nullptr);
    }

    HWND Window() const { return static_cast<HWND>(editor); }

    // 1-based, as the library counts.
    int CaretLine() const { return static_cast<int>(SendMessageA(edit, EM_LINEFROMCHAR, WPARAM(-1), 0)) + 1; }

    HWND owner = nullptr;
    char* text = nullptr;
    int open = 0;
    void* editor = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditorTest, OpensAnOwnedEditorWindowAtTheLine)
{
    Open("one\ntwo\nthree\n", 2);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(IsWindowVisible(Window()));
    // An owner together with no WS_CHILD style means a top-level window that is destroyed with its
    // owner but not confined to its client area.
    EXPECT_EQ(GetWindow(Window(), GW_OWNER), owner);
    EXPECT_EQ(GetWindowLongA(Window(), GWL_STYLE) & WS_CHILD, 0);
    EXPECT_NE(GetWindowLongA(Window(), GWL_STYLE) & WS_THICKFRAME, 0) << "resizable";
    EXPECT_EQ(TextOf(Window()), "DLL Function Definitions");

    LONG style = GetWindowLongA(edit, GWL_STYLE);
    EXPECT_EQ(style & (ES_MULTILINE | WS_VSCROLL | WS_HSCROLL), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL);
    EXPECT_EQ(TextOf(edit), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(CaretLine(), 2);

    HDC hdc = GetDC(edit);
    // The control's font is selected only to measure it; the old one goes back in before the
    // device context is released.
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(edit, hdc);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is set for variable pitch";

    RECT client, inner;
    GetClientRect(Window(), &client);
    GetWindowRect(edit, &inner);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height, while
    // the window rectangle is in screen coordinates and needs the subtraction.
    EXPECT_EQ(inner.right - inner.left, client.right) << "the edit control fills the window";
    EXPECT_EQ(inner.bottom - inner.top, client.bottom);
}

TEST_F(EditorTest, LinesAreCountedFromOneAndKeptInsideTheText)
{
    const struct {
        int line;
        int caret;
    } rows[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {999, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Open("a\nbb\nccc", row.line);
        EXPECT_EQ(CaretLine(), row.caret) << "opened there";
        EXPECT_EQ(CGotoLine(editor, 1), 0);
        EXPECT_EQ(CGotoLine(editor, row.line), 0);
        EXPECT_EQ(CaretLine(), row.caret) << "gone there";
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end) << "a caret, no selection";
        EXPECT_EQ(static_cast<LRESULT>(start), SendMessageA(edit, EM_LINEINDEX, row.caret - 1, 0)) << "line start";
        // Closing writes back through &text, so the block is freed only afterwards; the next Open
        // overwrites the pointer without freeing it.
        SendMessageA(Window(), WM_CLOSE, 0, 0);
        std::free(text);
        text = nullptr;
    }
}

TEST_F(EditorTest, GotoLineScrollsTheLineIntoView)
{
    std::string many;
    for (int i = 1; i <= 300; ++i)
        many += "line " + std::to_string(i) + "\n";
    Open(many.c_str(), 1);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    ASSERT_EQ(CGotoLine(editor, 250), 0);
    EXPECT_EQ(CaretLine(), 250);
    LRESULT first = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 200);
    EXPECT_LE(first, 249);

    ASSERT_EQ(CGotoLine(editor, 3), 0);
    EXPECT_LE(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}

TEST_F(EditorTest, UpdateBufferWritesTheTextBackAndStaysOpen)
{
    Open("short", 1);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("first\r\nsecond"));
    ASSERT_EQ(CUpdateBuffer(editor), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "first\nsecond");
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(IsWindow(Window()));

    // A much longer text replaces the block; the test module's C runtime
    // knows it, so the model can free it.
    std::string longer(20000, 'x');
    // Selecting from 0 to -1 takes in the whole text, so the replacement leaves nothing of "first"
    // and "second".
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(longer.c_str()));
    ASSERT_EQ(CUpdateBuffer(editor), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), longer);
    EXPECT_GE(_msize(text), longer.size() + 1);

    // Comparing addresses, not contents, shows that the block was not reallocated.
    char* before = text;
    ASSERT_EQ(CUpdateBuffer(editor), 0);
    EXPECT_EQ(text, before) << "an unchanged text keeps its block";

    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ASSERT_EQ(CUpdateBuffer(editor), 0);
    EXPECT_EQ(text, nullptr) << "an empty editor leaves no text";
}

TEST_F(EditorTest, CloseWritesBackAndClearsFlagAndWindow)
{
    Open("alpha\nbeta\n", 3);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("gamma"));
    // Closing clears the editor slot, so the handle is kept for the checks that follow.
    HWND hWnd = Window();
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(open, 0);
    EXPECT_EQ(editor, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "alpha\nbeta\ngamma");
    EXPECT_NE(CUpdateBuffer(hWnd), 0) << "a closed editor is no editor";
    EXPECT_NE(CGotoLine(hWnd, 1), 0);
}

TEST_F(EditorTest, ClosingTheOwnerClosesTheEditorWithWriteBack)
{
    Open(nullptr, 0);
    EXPECT_EQ(TextOf(edit), "") << "no text opens empty";
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("new\r\ntext"));
    HWND hWnd = Window();
    DestroyWindow(owner);
    // Keeps TearDown from destroying the same window again.
    owner = nullptr;
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(open, 0);
    EXPECT_EQ(editor, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "new\ntext");
}

TEST_F(EditorTest, TwoEditorsKeepTheirOwnTexts)
{
    Open("dll", 1);
    // This editor holds the addresses of locals, so it has to be closed before the test returns.
    char* custom = Heap("custom");
    int customOpen = 0;
    void* customEditor = nullptr;
    ASSERT_EQ(MakeFileWindow(owner, "Custom PowerBlock / Check", &custom, &customOpen, &customEditor, 1), 0);
    ASSERT_NE(customEditor, editor);
    HWND customEdit = FindWindowExA(static_cast<HWND>(customEditor), nullptr, "Edit", nullptr);
    SendMessageA(customEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("custom 2"));
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("dll 2"));

    SendMessageA(static_cast<HWND>(customEditor), WM_CLOSE, 0, 0);
    EXPECT_STREQ(custom, "custom 2");
    EXPECT_EQ(customOpen, 0);
    EXPECT_EQ(open, 1);
    EXPECT_STREQ(text, "dll") << "not written back yet";
    ASSERT_EQ(CUpdateBuffer(editor), 0);
    EXPECT_STREQ(text, "dll 2");
    std::free(custom);
}

TEST_F(EditorTest, LineEndsBecomeCrLfInTheWindowAndLfInTheText)
{
    // LF, CR LF and a lone CR each count as one line end: "\n\r\n\n" holds three, shown as three
    // CR LF pairs and written as three LFs.
    const struct {
        const char* text;
        const char* shown;
        const char* written;
    } rows[] = {
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},     {"a\r\nb", "a\r\nb", "a\nb"},   {"a\rb\r", "a\r\nb\r\n", "a\nb\n"},
        {"\n\r\n\n", "\r\n\r\n\r\n", "\n\n\n"}, {"no end", "no end", "no end"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Open(row.text, 1);
        EXPECT_EQ(TextOf(edit), row.shown);
        // Nothing was typed, yet the update still rewrites the line ends: "a\r\nb" comes back as
        // "a\nb".
        ASSERT_EQ(CUpdateBuffer(editor), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, row.written);
        SendMessageA(Window(), WM_CLOSE, 0, 0);
        EXPECT_STREQ(text, row.written) << "closing writes the same";
        std::free(text);
        text = nullptr;
    }
}

TEST_F(EditorTest, NoWindowWithoutTextAddressOrOwner)
{
    int flag = 0;
    void* window = nullptr;
    EXPECT_NE(MakeFileWindow(owner, "x", nullptr, &flag, &window, 1), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(window, nullptr);

    char* t = Heap("kept");
    // Created and destroyed at once to get a handle that is not null but names no window.
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_NE(MakeFileWindow(gone, "x", &t, &flag, &window, 1), 0) << "an owner that no longer exists";
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(window, nullptr);
    EXPECT_STREQ(t, "kept");
    std::free(t);
}

TEST_F(EditorTest, UnknownEditorValuesAreRefused)
{
    EXPECT_NE(CUpdateBuffer(nullptr), 0);
    EXPECT_NE(CGotoLine(nullptr, 1), 0);
    EXPECT_NE(CUpdateBuffer(owner), 0) << "a window that is no editor";
    EXPECT_NE(CGotoLine(owner, 1), 0);
}

TEST_F(EditorTest, DllPrototypeEditorScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Open(
        "dll \"USER32\"\n"
        "    MessageBeep(integer type) integer\n"
        "    GetTickCount() integer\n"
        "\n"
        "dll \"KERNEL32\"\n"
        "    Sleep(integer ms)\n",
        3);
    MoveWindow(Window(), 40, 40, 560, 320, TRUE);
    UpdateWindow(Window());
    MSG msg;
    // Handles the queued messages, paints of the edit control among them, before the picture is
    // taken; PeekMessageA returns at once when the queue is empty, which ends the loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(qvtest::SaveScreenshot("qvedit_file_window", Window()).empty());
}

}  // namespace
