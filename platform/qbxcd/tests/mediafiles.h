// WAV and TIFF files built in memory for tests: the formats the converters
// take and the ones they refuse, with every field at hand to be changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mediafiles {

inline void Le16(std::string& s, uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8 & 0xFF));
}

inline void Le32(std::string& s, uint32_t v)
{
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}

inline uint32_t GetLe16(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}

inline uint32_t GetLe32(const std::string& s, size_t at)
{
    return GetLe16(s, at) | GetLe16(s, at + 2) << 16;
}

struct WavFormat {
    uint16_t tag = 1;  // 1 PCM, 6 A-law, 7 mu-law, 2 ADPCM, 0xFFFE extensible
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
};

// A RIFF WAVE file: a 16-byte "fmt " chunk and the data chunk.
inline std::string Wav(const WavFormat& f, const std::string& data)
{
    std::string s("RIFF", 4);
    Le32(s, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
    s += "WAVEfmt ";
    Le32(s, 16);
    Le16(s, f.tag);
    Le16(s, f.channels);
    Le32(s, f.rate);
    const uint32_t align = f.channels * ((f.bits + 7u) / 8);
    Le32(s, f.rate * align);
    Le16(s, align);
    Le16(s, f.bits);
    s += "data";
    Le32(s, static_cast<uint32_t>(data.size()));
    s += data;
    if (data.size() & 1)
        s.push_back('\0');
    return s;
}

inline std::vector<int16_t> Sine(size_t n, double amplitude, double hz = 440.0)
{
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * 3.14159265358979 * hz * i / 8000.0)));
    return v;
}

inline std::string Pcm16(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples)
        Le16(s, static_cast<uint16_t>(v));
    return s;
}

inline std::string WavPcm16(const std::vector<int16_t>& samples)
{
    return Wav(WavFormat{}, Pcm16(samples));
}

// RMS of 16-bit samples in dB below full scale.
inline double RmsDb(const std::vector<int16_t>& v)
{
    double sum = 0;
    for (int16_t s : v)
        sum += static_cast<double>(s) * s;
    return 20 * std::log10(std::sqrt(sum / v.size()) / 32768.0);
}

// A Group 4 page of white rows: each row is the code "V0" (one bit 1)
// against the white reference row, and the page ends with two EOLs.
inline std::string G4White(uint32_t rows)
{
    std::string s;
    uint32_t bit = 0;
    auto put = [&](int b) {
        if (bit % 8 == 0)
            s.push_back('\0');
        if (b)
            s.back() = static_cast<char>(s.back() | 0x80 >> bit % 8);
        ++bit;
    };
    for (uint32_t r = 0; r < rows; ++r)
        put(1);
    for (int eol = 0; eol < 2; ++eol) {
        for (int i = 0; i < 11; ++i)
            put(0);
        put(1);
    }
    return s;
}

struct TiffField {
    uint16_t type;  // 3 SHORT, 4 LONG, 5 RATIONAL (values in pairs)
    std::vector<uint32_t> values;
};

struct TiffPage {
    std::map<uint16_t, TiffField> fields;  // 273 and 279 are filled from the strips
    std::vector<std::string> strips;
};

// A bilevel fax page: 1728 pixels wide, the rows in one strip, 204 x 196 dpi.
inline TiffPage FaxPage(uint32_t rows = 8, uint16_t compression = 4)
{
    TiffPage p;
    p.fields[256] = {3, {1728}};
    p.fields[257] = {3, {rows}};
    p.fields[258] = {3, {1}};
    p.fields[259] = {3, {compression}};
    p.fields[262] = {3, {0}};
    p.fields[277] = {3, {1}};
    p.fields[278] = {4, {rows}};
    p.fields[282] = {5, {204, 1}};
    p.fields[283] = {5, {196, 1}};
    p.fields[296] = {3, {2}};
    p.strips.push_back(G4White(rows));
    return p;
}

// A TIFF file of the pages: each page's strips, then its directory and the
// directory's longer values.
inline std::string Tiff(std::vector<TiffPage> pages, bool bigEndian = false)
{
    std::string s;
    auto put16 = [&](std::string& o, uint32_t v) {
        if (bigEndian) {
            o.push_back(static_cast<char>(v >> 8 & 0xFF));
            o.push_back(static_cast<char>(v & 0xFF));
        } else {
            Le16(o, v);
        }
    };
    auto put32 = [&](std::string& o, uint32_t v) {
        if (bigEndian) {
            put16(o, v >> 16);
            put16(o, v & 0xFFFF);
        } else {
            Le32(o, v);
        }
    };
    auto patch32 = [&](size_t at, uint32_t v) {
        std::string b;
        put32(b, v);
        s.replace(at, 4, b);
    };
    s += bigEndian ? "MM" : "II";
    put16(s, 42);
    size_t link = s.size();
    put32(s, 0);
    for (TiffPage& page : pages) {
        std::vector<uint32_t> offsets, counts;
        for (const std::string& strip : page.strips) {
            offsets.push_back(static_cast<uint32_t>(s.size()));
            counts.push_back(static_cast<uint32_t>(strip.size()));
            s += strip;
        }
        if (!page.strips.empty()) {
            page.fields[273] = {4, offsets};
            page.fields[279] = {4, counts};
        }
        if (s.size() & 1)
            s.push_back('\0');
        const uint32_t ifd = static_cast<uint32_t>(s.size());
        patch32(link, ifd);
        std::string entries, extra;
        const uint32_t extraAt = ifd + 2 + 12 * static_cast<uint32_t>(page.fields.size()) + 4;
        for (const auto& f : page.fields) {
            put16(entries, f.first);
            put16(entries, f.second.type);
            const uint32_t count = static_cast<uint32_t>(f.second.type == 5 ? f.second.values.size() / 2
                                                                            : f.second.values.size());
            put32(entries, count);
            std::string value;
            for (uint32_t v : f.second.values) {
                if (f.second.type == 3)
                    put16(value, v);
                else
                    put32(value, v);
            }
            if (value.size() <= 4) {
                value.resize(4, '\0');
                entries += value;
            } else {
                put32(entries, extraAt + static_cast<uint32_t>(extra.size()));
                extra += value;
            }
        }
        put16(s, static_cast<uint32_t>(page.fields.size()));
        s += entries;
        link = s.size();
        put32(s, 0);
        s += extra;
    }
    return s;
}

}  // namespace mediafiles
