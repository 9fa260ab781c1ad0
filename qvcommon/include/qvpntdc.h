// QvPaintDC: the DC of a WM_PAINT, from BeginPaint to EndPaint.
#pragma once

#include "qvnfc.h"

class QvWnd;

class QvPaintDC : public QvDC {
public:
    explicit QvPaintDC(QvWnd* pWnd);
    ~QvPaintDC() override;

    const PAINTSTRUCT& GetPaintStruct() const { return m_ps; }

private:
    QvWnd* m_pWnd;
    PAINTSTRUCT m_ps;
};
