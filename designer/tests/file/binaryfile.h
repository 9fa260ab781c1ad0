// The older binary design file as the tests build it: the designer's
// records in the buffer library's encoding, the 92-byte header and a block
// record of each version's layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// The designer's part of a binary file, in the buffer library's encoding.
class BinaryRecords {
public:
    BinaryRecords& Word(int v)
    {
        m_bytes += static_cast<char>(v & 0xFF);
        m_bytes += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    BinaryRecords& Long(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    BinaryRecords& Byte(int v)
    {
        m_bytes += static_cast<char>(v);
        return *this;
    }
    BinaryRecords& Text(const std::string& text)
    {
        Word(static_cast<int>(text.size()) + 1);
        m_bytes += text;
        m_bytes += '\0';
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

inline std::string BinaryHeader(const char* version)
{
    std::string header(92, '\0');
    const char text[] = "Tamberix graphical editor program file.\n\n\x1a";
    std::memcpy(&header[0], text, sizeof text - 1);
    std::memcpy(&header[80], version, std::strlen(version));
    return header;
}

// A block record of the version's layout.
inline void AddBinaryBlock(BinaryRecords& r, double version, int id, const char* name, int x, int y, int type)
{
    r.Word(358).Long(id).Text(name).Text("").Word(x).Word(y).Word(0);
    if (version > 2.02)
        r.Byte(5).Byte(1).Byte(0).Byte(0).Byte(0).Byte(0).Byte(5).Byte(0).Byte(0).Byte(0).Byte(0).Byte(0);
    else if (version >= 2.02)
        r.Long(1).Long(0);
    else
        r.Long(1);
    r.Long(1).Word(type);
}

// The model part with a main page "Main" beside its page "Sub": a copy of
// that page's symbol (from its image to the next symbol's) under the name.
inline std::string WithMainPage(const std::string& model)
{
    const size_t name = model.find(std::string("Sub\0", 4));
    if (name == std::string::npos || name < 10)
        return model;
    const size_t next = model.find("\xa0\xa1\xa2\xa3", name);
    if (next == std::string::npos)
        return model;
    std::string page = model.substr(name - 10, next - (name - 10));
    page.replace(10, 4, "Main");  // the field's next byte ends the name
    return model.substr(0, next) + page + model.substr(next);
}

