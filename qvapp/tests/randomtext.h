// Arbitrary texts for the record line format: bytes 1..255, half of them the
// characters the format treats specially, from a generator the caller seeds.
#pragma once

#include <random>
#include <string>

namespace modeltest {

inline std::string RandomFieldText(std::mt19937& random, unsigned maxLength = 40)
{
    static const char special[] = {'~', ',', '^', '\r', '\n'};
    std::string text;
    const unsigned length = random() % (maxLength + 1);
    for (unsigned i = 0; i < length; ++i) {
        if (random() % 16 == 0)
            text += "^Enter^";
        else if (random() % 2 == 0)
            text += special[random() % sizeof special];
        else
            text += static_cast<char>(1 + random() % 255);
    }
    return text;
}

}  // namespace modeltest
