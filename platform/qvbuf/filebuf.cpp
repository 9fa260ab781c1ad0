// File buffers: a C FILE opened by path and mode, and the typed reads and
// writes of the library's own little-endian encoding.
#include <qvbuf/qvbuf.h>

#include <cstdlib>
#include <cstring>

// Writes and reads typed values byte by byte, so the file layout does not depend on the machine's
// byte order. FileBuffer owns a C FILE and its typed writes all end in write(). Buffer takes its
// bytes from memory or from a FileBuffer's FILE, and its typed reads all go through read(), which
// keeps the position and a failure flag that is never cleared.
FileBuffer::FileBuffer() : m_file(nullptr) {}

FileBuffer::FileBuffer(const char* path, const char* mode) : m_file(nullptr) { open(path, mode); }

FileBuffer::~FileBuffer() { close(); }

bool FileBuffer::open(const char* path, const char* mode)
{
    close();
    if (path == nullptr || mode == nullptr)
        return false;
    m_file = std::fopen(path, mode);
    return m_file != nullptr;
}

bool FileBuffer::close()
{
    if (m_file == nullptr)
        return true;
    const bool closed = std::fclose(m_file) == 0;
    // fclose gives up the FILE even when it reports a failure, so the pointer is dropped either
    // way and a second close returns true.
    m_file = nullptr;
    return closed;
}

int FileBuffer::seek(long offset)
{
    return m_file != nullptr && offset >= 0 && std::fseek(m_file, offset, SEEK_SET) == 0 ? 1 : 0;
}

int FileBuffer::read(void* data, size_t n)
{
    if (m_file == nullptr || (n > 0 && data == nullptr))
        return 0;
    return std::fread(data, 1, n, m_file) == n ? 1 : 0;
}

int FileBuffer::write(const void* data, size_t n)
{
    if (m_file == nullptr || (n > 0 && data == nullptr))
        return 0;
    return std::fwrite(data, 1, n, m_file) == n ? 1 : 0;
}

int FileBuffer::write_byte(uint8_t value) { return write(&value, 1); }

int FileBuffer::write_word(uint16_t value)
{
    // Low byte first: 0x1234 is written as 34 12.
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return write(bytes, sizeof bytes);
}

int FileBuffer::write_long(uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return write(bytes, sizeof bytes);
}

int FileBuffer::write_string(const char* text)
{
    if (text == nullptr)
        return 0;
    // The terminator is counted, so 65,534 characters give 65,535, the largest length a word
    // holds.
    const size_t length = std::strlen(text) + 1;
    if (length > 0xFFFF)
        return 0;
    return write_word(static_cast<uint16_t>(length)) && write(text, length) ? 1 : 0;
}

Buffer::Buffer(const void* data, size_t size)
    : m_data(static_cast<const unsigned char*>(data)), m_size(size), m_file(nullptr), m_position(0),
      m_failed(data == nullptr && size > 0)
{
}

// The FILE is borrowed, not owned: the FileBuffer must stay open while this reads. One that is not
// open makes the reader failed from the start.
Buffer::Buffer(FileBuffer& file)
    : m_data(nullptr), m_size(0), m_file(file.file()), m_position(0), m_failed(file.file() == nullptr)
{
}

bool Buffer::read(void* data, size_t n)
{
    if (m_failed || (n > 0 && data == nullptr)) {
        m_failed = true;
        return false;
    }
    if (m_file != nullptr) {
        if (std::fread(data, 1, n, m_file) != n) {
            m_failed = true;
            return false;
        }
    } else {
        // Compared with what is left, since m_position + n could wrap around. With 10 bytes and
        // position 8, a read of 4 exceeds the remaining 2 and fails without copying.
        if (n > m_size - m_position) {
            m_failed = true;
            return false;
        }
        if (n > 0)
            std::memcpy(data, m_data + m_position, n);
    }
    m_position += n;
    return true;
}

bool Buffer::read_byte(uint8_t& value) { return read(&value, 1); }

bool Buffer::read_word(uint16_t& value)
{
    unsigned char bytes[2];
    if (!read(bytes, sizeof bytes))
        return false;
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool Buffer::read_long(uint32_t& value)
{
    unsigned char bytes[4];
    if (!read(bytes, sizeof bytes))
        return false;
    // Each byte is widened before its shift, as a high byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

char* Buffer::read_string()
{
    uint16_t length = 0;
    if (!read_word(length))
        return nullptr;
    // The length counts the terminator, so 0 is no string at all.
    if (length == 0) {
        m_failed = true;
        return nullptr;
    }
    char* text = static_cast<char*>(std::malloc(length));
    if (text == nullptr) {
        m_failed = true;
        return nullptr;
    }
    // Only the last byte is checked: 03 00 'a' 'b' 00 yields "ab", while a nonzero last byte frees
    // the block and fails the reader.
    if (!read(text, length) || text[length - 1] != '\0') {
        std::free(text);
        m_failed = true;
        return nullptr;
    }
    return text;
}
