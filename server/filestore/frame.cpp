/*
 * Packs strings into one length-prefixed frame and splits a frame's body back into them, with
 * PutU32 and GetU32 as the matching pair that fixes the byte order.
 */
#include "frame.h"

namespace filestore {

namespace {

void PutU32(std::string* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller makes sure that four bytes lie at at. The highest byte is taken first: 05 01 00 00
// gives 0x105, or 261.
std::uint32_t GetU32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

}  // namespace

std::string EncodeFrame(const Fields& fields) {
    std::string body;
    for (const std::string& f : fields) {
        PutU32(&body, static_cast<std::uint32_t>(f.size()));
        body += f;
    }
    std::string frame;
    PutU32(&frame, static_cast<std::uint32_t>(body.size()));
    return frame + body;
}

bool DecodeFields(const std::string& body, Fields* fields, std::string* why) {
    fields->clear();
    std::size_t at = 0;
    while (at < body.size()) {
        if (body.size() - at < 4) {
            *why = "a field's length is cut";
            return false;
        }
        const std::uint32_t n = GetU32(body, at);
        at += 4;
        // Compared with what is left, not as at + n, which could wrap for a huge n where size_t
        // has 32 bits.
        if (n > body.size() - at) {
            *why = "a field runs past the frame";
            return false;
        }
        fields->push_back(body.substr(at, n));
        at += n;
    }
    if (fields->empty()) {
        *why = "the frame holds no field";
        return false;
    }
    return true;
}

}  // namespace filestore
