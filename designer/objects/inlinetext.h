// A text kept inside its object when it is short and on the heap otherwise.
// The names of blocks, connectors and gotos are nearly all short, so each of
// these objects costs one heap block fewer to make and to free.
#pragma once

#include <cstring>

class InlineText {
public:
    InlineText() = default;
    explicit InlineText(const char* pText) { Set(pText); }
    ~InlineText() { Release(); }
    InlineText(const InlineText&) = delete;
    InlineText& operator=(const InlineText&) = delete;

    // Never null: an absent text is the empty one.
    const char* Get() const { return m_pText; }
    // Null stands for the empty text.
    void Set(const char* pText)
    {
        const size_t n = pText != nullptr ? std::strlen(pText) + 1 : 1;
        char* pTo = n <= sizeof m_inline ? m_inline : new char[n];
        if (pText != nullptr)
            std::memmove(pTo, pText, n);
        else
            pTo[0] = '\0';
        Release();
        m_pText = pTo;
    }

private:
    void Release()
    {
        if (m_pText != m_inline)
            delete[] m_pText;
        m_pText = m_inline;
    }

    char* m_pText = m_inline;
    char m_inline[24] = {};
};
