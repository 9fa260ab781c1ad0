// The tool strip's buttons: the window class "BITBUTTON", a flat button that
// shows one image of the strip's image list (bitmap 1001), draws its own
// bevel, holds the mouse while pressed and tells its parent by WM_COMMAND;
// and QvToolBar, which keeps the strip's buttons enabled as the command
// table says.
#pragma once

#include <windows.h>

#include <owl/window.h>

#include "qvcmdint.h"

// Style bit of a toggle button; without it the button is a push button.
#define BBS_TOGGLE 0x0001L

// Notification codes of a button to its parent (high word of wParam).
enum : WORD {
    BBN_CLICKED = 0,
    BBN_TOGGLEDOWN = 1,
    BBN_TOGGLEUP = 2,
    BBN_HOVER = 3,
};

// Button states.
enum : WORD {
    BBST_UP = 0x1,
    BBST_DOWN = 0x2,
    BBST_DISABLED = 0x4,
};

// lpCreateParams of a button.
struct BitButtonCreate {
    int imageIndex;
    HFONT font;         // null for the system font
    int shareOfWidth;   // of the image, in tenths; 0 is one half
};

// A button's data, kept in GWLP_USERDATA.
struct BitButtonData {
    int imageIndex;
    HBITMAP hSecondBitmap;  // deleted with the window when set
    HFONT font;
    WORD state;
    RECT imageRect;
    RECT textRect;
};

extern const char BitButtonClassName[];
// The image strip of the buttons: 16 x 15 images of bitmap 1001.
const UINT kToolImagesId = 1001;

// The class atom; registers the class for the designer's module once.
ATOM RegisterBitButtonClass();
// Nothing to do for the first instance; 1.
int InitFirstInstance();
// The data of a button window, null for another window.
BitButtonData* GetBitButtonData(HWND hWnd);

class QvToolBar : public QvCmdInterface {
public:
    // The tool strip's buttons that follow the command table, in the order
    // of the update.
    static const WORD s_buttonIds[12];

    QvToolBar() = default;

    void Update() override;
    virtual void UpdateCommands();
    void UpdateButton(WORD id);
    HWND GetButton(WORD id) const;

    // Set by the owner right after construction.
    TWindow* m_pToolStrip = nullptr;
};
