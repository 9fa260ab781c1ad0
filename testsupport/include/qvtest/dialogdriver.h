// Drives the message boxes and dialogs that code under test shows, as a user
// would (the newest driver of a thread answers; a test program that links
// this driver also gets a guard that fails the test on an unplanned box): a WH_CBT hook on the test's thread notices each dialog as it
// activates; once the dialog's modal loop is idle (it has been painted), the
// driver records what it shows, lets the test act on it, and presses a button
// by sending it BM_CLICK.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qvtest {

struct BoxRecord {
    std::string className;
    std::string caption;
    std::string text;          // the text of a message box (its static text control)
    UINT icon = 0;             // MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONASTERISK, MB_ICONQUESTION or 0
    std::vector<int> buttons;  // ids of the visible push buttons, in window order
    int defaultButton = 0;     // id of the default push button, 0 when none
    bool topmost = false;      // a system-modal box stays above every window
    int pressed = 0;           // the button the driver pressed, 0 when the test closed it itself
};

class DialogDriver {
public:
    // Called with the dialog and its record; returns the id of the button to
    // press: 0 takes the next planned answer (or the default button), -1
    // presses nothing (the handler has closed the dialog itself).
    using Handler = std::function<int(HWND hDlg, const BoxRecord& record)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Plans the button that the next unanswered dialog gets pressed.
    void Answer(int buttonId) { m_answers.push_back(buttonId); }
    void OnDialog(Handler handler) { m_handler = std::move(handler); }
    const std::vector<BoxRecord>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

    // The texts of a dialog's controls, for handlers.
    static std::string WindowText(HWND hWnd);
    static std::string ClassName(HWND hWnd);
    static BoxRecord Inspect(HWND hDlg);

private:
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD);
    void Drive(HWND hDlg);
    void Arm(UINT delay);

    HHOOK m_hook;
    std::deque<int> m_answers;
    Handler m_handler;
    std::vector<BoxRecord> m_records;
    std::vector<HWND> m_pending;
    std::vector<HWND> m_driven;  // answered already and still open
    UINT_PTR m_timer = 0;
    DialogDriver* m_previous = nullptr;  // the driver this one stands in front of
};

}  // namespace qvtest
