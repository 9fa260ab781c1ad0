// The model clipboard's object and its hidden program.
#include "cutpaste.h"

#include <new>

#include "app.h"

TZelClipboard::TZelClipboard(TModule* pModule, TWindow* pWindow)
    : m_Filter(AllTypesFilter()), m_pClipProgram(nullptr), m_nSourceSerial(0), m_nClipType(CLIP_EMPTY), m_szPageName()
{
    // The hidden program holds only what is copied into it: no system variables.
    m_pClipProgram = new (std::nothrow) TProgram(pWindow, nullptr, pModule, false);
    if (m_pClipProgram != nullptr) {
        m_pClipProgram->m_bPageCheck = 0;
        m_pClipProgram->m_bOnMain = 1;
    }
}

TZelClipboard::~TZelClipboard() { delete m_pClipProgram; }

bool TZelClipboard::IsValid() const { return m_pClipProgram != nullptr && m_pClipProgram->IsValid(); }
