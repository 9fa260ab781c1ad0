// The build options dialog.
#include "forms/buildopts.h"

#include <owl/control.h>

#include <new>

#include "build/codegen.h"

// The template is looked up in the library, then in qvdlg.
TBuildOpts::TBuildOpts(TWindow* parent, const char* name) : TBaseDialog(nullptr, parent, name)
{
    SetBuildFlags(GetBuildFlags(), 0);
    // The boxes are read through the dialog; the objects only bind them.
    for (int id : {IDC_BUILD_TRACE, IDC_BUILD_LOG, IDC_BUILD_STUBS})
        new (std::nothrow) TCheckBox(this, id);
}

void TBuildOpts::SetupWindow()
{
    TBaseDialog::SetupWindow();
    const int flags = GetBuildFlags();
    ::CheckDlgButton(HWindow, IDC_BUILD_TRACE, (flags & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_BUILD_LOG, (flags & 2) != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_BUILD_STUBS, BST_UNCHECKED);
}

bool TBuildOpts::CanClose()
{
    const bool trace = ::IsDlgButtonChecked(HWindow, IDC_BUILD_TRACE) == BST_CHECKED;
    const bool log = ::IsDlgButtonChecked(HWindow, IDC_BUILD_LOG) == BST_CHECKED;
    const bool stubs = ::IsDlgButtonChecked(HWindow, IDC_BUILD_STUBS) == BST_CHECKED;
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES | (trace ? BUILD_FLAG_TRACE : 0) | (log ? 2 : 0), stubs ? 1 : 0);
    return true;
}
