// The character classes that the value parsers use: ASCII only, whatever the
// code page or the C library's locale.
#pragma once

inline bool IsValueSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsValueDigit(char c)
{
    return c >= '0' && c <= '9';
}
