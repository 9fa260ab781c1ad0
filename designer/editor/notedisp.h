// The display of a text note on a page canvas: its word-wrapped text in
// its own font, framed while selected; a double click opens the in-place
// edit over it.
#pragma once

#include "canvas/dispobj.h"

class QvTextUI;

class QvTextDObj : public DisplayObject {
public:
    QvTextDObj(ObjectChild* pCanvas, QvTextUI* pNote, const RECT& rect);
    int isA() const override;
    int layer() const override;
    int action(int x, int y, int kind) override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    std::string hoverHint() const override;
    std::string dragHint() const override;
    std::string selectedHint() const override;

    QvTextUI* GetNote() const;
};

// The note's text as one status line: tabs become blanks, a line feed and
// the character before it become blanks (a leading line feed alone), at
// most 2047 characters.
std::string NoteHintText(const char* pText);
