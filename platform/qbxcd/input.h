// What both converters share: the input file held so that its last byte
// abuts an inaccessible page (a read past the input faults at once instead
// of going unnoticed), reads that check their bounds, the block file's
// writer and its checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qbxcd {

class Input {
public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    enum Status { Read, Unreadable, TooLarge };
    Status Load(const char* lpszPath, size_t limit);

    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // True when [offset, offset + length) lies inside the input.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    // Little- or big-endian reads; false, with nothing written, outside the input.
    bool U16(uint64_t offset, bool bigEndian, uint16_t* value) const;
    bool U32(uint64_t offset, bool bigEndian, uint32_t* value) const;

private:
    void* m_base = nullptr;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Little-endian output.
void PutU16(std::string& out, uint32_t value);
void PutU32(std::string& out, uint32_t value);

// CRC-32 (the polynomial of ZIP and PNG) of the bytes.
uint32_t Crc32(const uint8_t* data, size_t size);

// Writes the whole file; false (and no file left behind) on failure.
bool WriteBlockFile(const char* lpszPath, const std::string& bytes);

}  // namespace qbxcd
