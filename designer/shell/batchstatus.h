// The batch build's status dialog "IDD_CLB_STATUS", shown modeless over the
// main window while an input list is processed.
#pragma once

#include <windows.h>

class BatchStatusDialog {
public:
    BatchStatusDialog() = default;
    ~BatchStatusDialog() { Destroy(); }
    BatchStatusDialog(const BatchStatusDialog&) = delete;
    BatchStatusDialog& operator=(const BatchStatusDialog&) = delete;

    // Made once; false when the template cannot be had.
    bool Create(HINSTANCE hInstance, HWND hOwner);
    // "Now processing:\n\n<line>" and the caption "Command Line Build -
    // <line>", drawn at once.
    void Show(const char* lpszLine);
    void Destroy();
    HWND GetHandle() const { return m_hDialog; }

private:
    HWND m_hDialog = nullptr;
};
