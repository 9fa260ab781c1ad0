// The smallest frame program of the window framework: an MDI frame with its
// client and a one-item menu, ended by Exit. The start benchmark times the
// designer's start beside this one's.
#include <owl/applicat.h>
#include <owl/mdi.h>

namespace {

class MinimalFrame : public TMDIFrame {
public:
    MinimalFrame() : TMDIFrame("Minimal frame", "MINIMALMENU", *new TMDIClient) {}

    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override
    {
        if (id == CM_EXIT) {
            CloseWindow();
            return 0;
        }
        return TMDIFrame::EvCommand(id, hWndCtl, notifyCode);
    }
};

class MinimalApp : public TApplication {
public:
    using TApplication::TApplication;
    void InitMainWindow() override { SetMainWindow(new MinimalFrame); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow)
{
    MinimalApp app("Minimal frame", hInstance, hPrevInstance, lpszCmdLine, nCmdShow);
    return app.Run();
}
