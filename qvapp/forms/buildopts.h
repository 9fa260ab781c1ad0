// TBuildOpts: the build options ("DIALOG_BUILD_OPTS"): tracing each block,
// the log-file option and the PowerBlock stubs of the next library build.
// It writes the build's options word and stub flag, which the next build
// sets again from its own arguments.
#pragma once

#include "dialogs/basedlg.h"
#include "forms/fixedids.h"

class TBuildOpts : public TBaseDialog {
public:
    TBuildOpts(TWindow* parent, const char* name);

protected:
    void SetupWindow() override;
    bool CanClose() override;
};
