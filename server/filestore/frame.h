// The file store's wire format. A frame is a 32-bit little-endian length and
// that many bytes of fields; a field is a 32-bit little-endian length and its
// bytes. A request's first field names the operation; a reply's first three
// are the result code (decimal, "0" for success), the error's name and a text.
#ifndef QV_FILESTORE_FRAME_H
#define QV_FILESTORE_FRAME_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace filestore {

using Fields = std::vector<std::string>;

// No frame is longer; a file travels in chunks of at most kChunk bytes.
constexpr std::uint32_t kFrameCap = 1024 * 1024;
constexpr std::size_t kChunk = 64 * 1024;

// The frame's bytes, length prefix included.
std::string EncodeFrame(const Fields& fields);

// Splits a frame's body (without its length prefix) into fields. False, with
// the reason, when the fields do not fill the body exactly or there are none.
bool DecodeFields(const std::string& body, Fields* fields, std::string* why);

}  // namespace filestore

#endif
