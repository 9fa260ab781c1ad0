// Fax TIFF files into fax block files. Every offset and count that the file
// states is checked against the file before it is followed; the chain of
// pages is followed at most once per page.
#include <qbxcd/qbxcd.h>

#include <cstring>
#include <set>
#include <vector>

#include "input.h"

namespace {

using qbxcd::Input;

// Turns a fax TIFF into one block: a 16-byte header followed by a record for each fax page. The
// exported function loads the file, and Convert finds the byte order and follows the chain of
// directories. For each directory a fresh Directory checks and stores where the values lie, then
// ReadPage fetches them and appends a page record to a shared string. Bounds are settled when a
// directory is read, so later lookups rely on that read having succeeded. An error at any step
// ends the whole conversion with its code, and the block file is written only after every page has
// been converted.
const size_t kTiffLimit = 64u << 20;
const uint32_t kMaxPages = 250;
const uint32_t kMaxWidth = 4864, kMaxRows = 32767;
const uint32_t kMaxStrips = 65536;

enum Tag : uint16_t {
    kNewSubfileType = 254,
    kWidth = 256,
    kRows = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanar = 284,
    kT4Options = 292,
    kT6Options = 293,
    kResolutionUnit = 296,
    kTileWidth = 322,
    kTileOffsets = 324,
};

const uint16_t kGroup3 = 3, kGroup4 = 4;

// One directory entry: its type, its count and where its values lie.
struct Entry {
    uint16_t type = 0;
    uint32_t count = 0;
    uint64_t at = 0;
};

// Holds only the places of the values and fetches them from the input on demand, so the Input must
// outlive it. The lookups mean something only after Read has returned QBXCD_OK; a failed Read may
// leave some entries behind.
class Directory {
public:
    Directory(const Input& in, bool big) : m_in(in), m_big(big) {}

    // Reads the entries at the offset and the next directory's offset.
    int Read(uint32_t offset, uint32_t* next)
    {
        uint16_t n = 0;
        // One check covers all 12-byte entries and the 4-byte link after them, which is why the
        // reads in the loop ignore their results. With 3 entries, 40 bytes must follow the 2-byte
        // count.
        if (!m_in.U16(offset, m_big, &n) || n == 0 || !m_in.Has(offset + 2u, uint64_t{n} * 12 + 4))
            return QBXCD_TIFF_DAMAGED;
        for (uint16_t i = 0; i < n; ++i) {
            const uint64_t e = offset + 2u + uint64_t{i} * 12;
            uint16_t tag = 0;
            Entry entry;
            m_in.U16(e, m_big, &tag);
            m_in.U16(e + 2, m_big, &entry.type);
            m_in.U32(e + 4, m_big, &entry.count);
            // The product is taken in 64 bits because a count near 2^32 times 8 would wrap in 32.
            // Up to 4 bytes lie in the entry itself: two 16-bit values do, three take 6 bytes and
            // are reached through an offset. An unknown type has size 0 and so takes the first
            // branch; it is still stored, so Has finds it but Get refuses it.
            const uint64_t size = uint64_t{entry.count} * TypeSize(entry.type);
            if (size <= 4) {
                entry.at = e + 8;
            } else {
                uint32_t valueAt = 0;
                m_in.U32(e + 8, m_big, &valueAt);
                entry.at = valueAt;
                // Values of a type a reader does not know are skipped, as
                // TIFF readers do; known ones must lie inside the file.
                if (TypeSize(entry.type) != 0 && !m_in.Has(entry.at, size))
                    return QBXCD_TIFF_DAMAGED;
            }
            m_entries.emplace_back(tag, entry);
        }
        m_in.U32(offset + 2u + uint64_t{n} * 12, m_big, next);
        return QBXCD_OK;
    }

    bool Has(uint16_t tag) const { return Find(tag) != nullptr; }

    // The index-th value of an integer entry; false when the entry is not
    // there or is no integer of that many values.
    bool Get(uint16_t tag, uint32_t index, uint32_t* value) const
    {
        const Entry* e = Find(tag);
        // This test together with the range check in Read keeps the reads below inside the file,
        // including the direct access for type 1, which has no check of its own.
        if (e == nullptr || index >= e->count)
            return false;
        if (e->type == 3) {
            uint16_t v = 0;
            m_in.U16(e->at + uint64_t{index} * 2, m_big, &v);
            *value = v;
            return true;
        }
        if (e->type == 4)
            return m_in.U32(e->at + uint64_t{index} * 4, m_big, value);
        if (e->type == 1) {
            *value = m_in.Data()[e->at + index];
            return true;
        }
        return false;
    }

    // A value with its default when absent; false when present but unreadable.
    bool GetOr(uint16_t tag, uint32_t fallback, uint32_t* value) const
    {
        if (!Has(tag)) {
            *value = fallback;
            return true;
        }
        // An entry with a count of 0 is present but has no first value, so it gives false and not
        // the fallback.
        return Get(tag, 0, value);
    }

    uint32_t Count(uint16_t tag) const
    {
        // Absent and empty both give 0, so ReadPage rejects missing and empty strip lists with one
        // test.
        const Entry* e = Find(tag);
        return e == nullptr ? 0 : e->count;
    }

    // A rational as dots per inch, rounded; 0 when absent. False when it is
    // present but not a rational or its denominator is 0.
    bool Dpi(uint16_t tag, uint32_t unit, uint32_t* dpi) const
    {
        const Entry* e = Find(tag);
        *dpi = 0;
        if (e == nullptr)
            return true;
        uint32_t num = 0, den = 0;
        if (e->type != 5 || e->count < 1 || !m_in.U32(e->at, m_big, &num) || !m_in.U32(e->at + 4, m_big, &den) ||
            den == 0)
            return false;
        // With unit 3 the value is per centimetre: 7700/100 gives 77, times 2.54 is 195.58,
        // rounded to 196. Any other unit is taken as per inch. The cap at 65535 lets the result
        // fit the 16-bit field of the page record.
        double v = static_cast<double>(num) / den;
        if (unit == 3)
            v *= 2.54;
        *dpi = v > 65535.0 ? 65535u : static_cast<uint32_t>(v + 0.5);
        return true;
    }

private:
    static uint32_t TypeSize(uint16_t type)
    {
        // Indexed by the type number of the entry; 0 marks a type that is not known, as do numbers
        // past the end.
        static const uint32_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
        return type < sizeof(kSizes) / sizeof(kSizes[0]) ? kSizes[type] : 0;
    }

    const Entry* Find(uint16_t tag) const
    {
        // When a tag occurs twice, the first entry in file order wins.
        for (const auto& p : m_entries)
            if (p.first == tag)
                return &p.second;
        return nullptr;
    }

    const Input& m_in;
    bool m_big;
    std::vector<std::pair<uint16_t, Entry>> m_entries;
};

// One page of the block file: its header, strip lengths and data.
int ReadPage(const Input& in, const Directory& d, std::string* page)
{
    // Tested first, since a tiled image without strip entries would otherwise be reported as
    // damaged.
    if (d.Has(kTileWidth) || d.Has(kTileOffsets))
        return QBXCD_TIFF_TILED;
    uint32_t width = 0, rows = 0, compression = 0, bits = 0, samples = 0, photometric = 0, fill = 0, planar = 0;
    uint32_t unit = 0, options = 0, rowsPerStrip = 0, xdpi = 0, ydpi = 0;
    // Width and rows have no default and must be present. An absent compression becomes 1, which
    // the next test refuses as unsupported, not as damaged.
    if (!d.Get(kWidth, 0, &width) || !d.Get(kRows, 0, &rows) || !d.GetOr(kCompression, 1, &compression) ||
        !d.GetOr(kBitsPerSample, 1, &bits) || !d.GetOr(kSamplesPerPixel, 1, &samples) ||
        !d.GetOr(kPhotometric, 0, &photometric) || !d.GetOr(kFillOrder, 1, &fill) ||
        !d.GetOr(kPlanar, 1, &planar) || !d.GetOr(kResolutionUnit, 2, &unit))
        return QBXCD_TIFF_DAMAGED;
    if (compression != kGroup3 && compression != kGroup4)
        return QBXCD_TIFF_COMPRESSION;
    if (bits != 1)
        return QBXCD_TIFF_BITS;
    if (samples != 1)
        return QBXCD_TIFF_SAMPLES;
    if (photometric > 1)
        return QBXCD_TIFF_PHOTOMETRIC;
    if (planar != 1)
        return QBXCD_TIFF_PLANAR;
    if (fill != 1 && fill != 2)
        return QBXCD_TIFF_FILL_ORDER;
    if (width < 1 || width > kMaxWidth)
        return QBXCD_TIFF_WIDTH;
    if (rows < 1 || rows > kMaxRows)
        return QBXCD_TIFF_ROWS;
    // Only the option word that belongs to the compression is read; the other one is ignored even
    // when present.
    const uint16_t optionsTag = compression == kGroup3 ? kT4Options : kT6Options;
    if (!d.GetOr(optionsTag, 0, &options))
        return QBXCD_TIFF_DAMAGED;
    // Bit 1 of both option words is the uncompressed mode.
    if (options & 2)
        return QBXCD_TIFF_UNCOMPRESSED;
    if (!d.GetOr(kRowsPerStrip, rows, &rowsPerStrip) || !d.Dpi(kXResolution, unit, &xdpi) ||
        !d.Dpi(kYResolution, unit, &ydpi))
        return QBXCD_TIFF_DAMAGED;
    // Also turns a huge value meaning one single strip into the row count, and keeps the sum in
    // the strip formula below from wrapping.
    if (rowsPerStrip == 0 || rowsPerStrip > rows)
        rowsPerStrip = rows;
    const uint32_t strips = d.Count(kStripOffsets);
    // The strip count must be the rows divided by the rows per strip, rounded up: 2200 rows at 128
    // give 2327 / 128 = 18, the last strip holding 24 rows.
    if (strips == 0 || strips > kMaxStrips || d.Count(kStripByteCounts) != strips ||
        strips != (rows + rowsPerStrip - 1) / rowsPerStrip)
        return QBXCD_TIFF_DAMAGED;

    // Gathered apart because the record states the total data size ahead of the lengths and data.
    // Nothing reaches the page string until every strip has passed.
    std::string lengths, data;
    for (uint32_t i = 0; i < strips; ++i) {
        uint32_t offset = 0, count = 0;
        if (!d.Get(kStripOffsets, i, &offset) || !d.Get(kStripByteCounts, i, &count) || count == 0 ||
            !in.Has(offset, count))
            return QBXCD_TIFF_DAMAGED;
        qbxcd::PutU32(lengths, count);
        data.append(reinterpret_cast<const char*>(in.Data()) + offset, count);
    }
    qbxcd::PutU32(*page, width);
    qbxcd::PutU32(*page, rows);
    qbxcd::PutU16(*page, compression);
    // The strip bytes are copied unchanged, so the reader of the block needs the fill order to
    // interpret them.
    qbxcd::PutU16(*page, fill);
    qbxcd::PutU32(*page, options);
    qbxcd::PutU16(*page, xdpi);
    qbxcd::PutU16(*page, ydpi);
    qbxcd::PutU32(*page, rowsPerStrip);
    qbxcd::PutU32(*page, strips);
    qbxcd::PutU32(*page, static_cast<uint32_t>(data.size()));
    *page += lengths;
    *page += data;
    return QBXCD_OK;
}

int Convert(const Input& in, std::string* pages, uint32_t* count)
{
    // Too short for a header: a file that starts with neither mark is no TIFF, while one with a
    // mark, or with fewer than 2 bytes, counts as damaged.
    if (in.Size() < 8)
        return in.Size() >= 2 && std::memcmp(in.Data(), "II", 2) != 0 && std::memcmp(in.Data(), "MM", 2) != 0
                   ? QBXCD_TIFF_NOT_TIFF
                   : QBXCD_TIFF_DAMAGED;
    bool big;
    if (std::memcmp(in.Data(), "II", 2) == 0)
        big = false;
    else if (std::memcmp(in.Data(), "MM", 2) == 0)
        big = true;
    else
        return QBXCD_TIFF_NOT_TIFF;
    uint16_t magic = 0;
    in.U16(2, big, &magic);
    if (magic == 43)
        return QBXCD_TIFF_BIGTIFF;
    if (magic != 42)
        return QBXCD_TIFF_NOT_TIFF;
    uint32_t offset = 0;
    in.U32(4, big, &offset);
    std::set<uint32_t> seen;
    *count = 0;
    while (offset != 0) {
        // Skipped directories are recorded too, so a loop made only of reduced images, which the
        // page limit would not stop, also ends here.
        if (!seen.insert(offset).second)
            return QBXCD_TIFF_DAMAGED;
        Directory d(in, big);
        uint32_t next = 0;
        int rc = d.Read(offset, &next);
        if (rc != QBXCD_OK)
            return rc;
        // Reduced images and masks (bits 0 and 2) are no pages of the fax.
        uint32_t subfile = 0;
        if (!d.GetOr(kNewSubfileType, 0, &subfile))
            return QBXCD_TIFF_DAMAGED;
        // A value of 2 passes and counts as a page; 1, 3 and 4 are skipped, though their directory
        // must still read cleanly.
        if ((subfile & 5) == 0) {
            // Counted before the page is read, so page 251 fails without its strips being copied.
            if (++*count > kMaxPages)
                return QBXCD_TIFF_PAGES;
            rc = ReadPage(in, d, pages);
            if (rc != QBXCD_OK)
                return rc;
        }
        offset = next;
    }
    // A first offset of 0, or a chain of nothing but skipped images, leaves no page and is an
    // error.
    return *count == 0 ? QBXCD_TIFF_DAMAGED : QBXCD_OK;
}

}  // namespace

extern "C" int __cdecl QBxcdTiff2Faxblk(const char* lpszTiffPath, const char* lpszBlockPath, int version)
{
    try {
        if (lpszTiffPath == nullptr || lpszBlockPath == nullptr || lpszBlockPath[0] == '\0' ||
            version != QBXCD_BLOCK_VERSION)
            return QBXCD_TIFF_ARGUMENT;
        Input in;
        switch (in.Load(lpszTiffPath, kTiffLimit)) {
        case Input::Read:
            break;
        case Input::TooLarge:
            return QBXCD_TIFF_TOO_LARGE;
        default:
            return QBXCD_TIFF_UNREADABLE;
        }
        std::string pages;
        uint32_t count = 0;
        const int rc = Convert(in, &pages, &count);
        if (rc != QBXCD_OK)
            return rc;
        std::string block("QVFB", 4);
        qbxcd::PutU16(block, QBXCD_BLOCK_VERSION);
        qbxcd::PutU16(block, count);
        // The stated length includes the header: 4 bytes of mark, 2 of version, 2 of page count, 4
        // of length and 4 of checksum make 16. The checksum covers only the page records.
        qbxcd::PutU32(block, static_cast<uint32_t>(16 + pages.size()));
        qbxcd::PutU32(block, qbxcd::Crc32(reinterpret_cast<const uint8_t*>(pages.data()), pages.size()));
        block += pages;
        return qbxcd::WriteBlockFile(lpszBlockPath, block) ? QBXCD_OK : QBXCD_TIFF_WRITE;
    } catch (...) {
        // Out of memory is the only way here; the caller gets a code.
        return QBXCD_TIFF_TOO_LARGE;
    }
}
