// WAV recordings into voice block files. The RIFF structure is walked chunk
// by chunk, each read within the length its header states and within the
// RIFF form's own length; nothing is written until the whole input has been
// read and converted.
#include <qbxcd/qbxcd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "input.h"

namespace {

using qbxcd::Input;

const size_t kWavLimit = 64u << 20;
const uint16_t kTagPcm = 1, kTagALaw = 6, kTagMuLaw = 7;
const uint32_t kRate = 8000;
// Quiet recordings are raised by at most this factor (24 dB), so that
// silence and hiss are not blown up to the level of speech.
const double kMaxGain = 16.0;

struct Format {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
};

int16_t DecodeMuLaw(uint8_t u)
{
    u = static_cast<uint8_t>(~u);
    const int exponent = u >> 4 & 7;
    const int mantissa = u & 0x0F;
    const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<int16_t>(u & 0x80 ? -magnitude : magnitude);
}

int16_t DecodeALaw(uint8_t a)
{
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>(a & 0x80 ? t : -t);
}

uint8_t EncodeMuLaw(int sample)
{
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = sample < 0 ? -sample : sample;
    if (magnitude > 32635)
        magnitude = 32635;
    magnitude += 0x84;
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && (magnitude & mask) == 0; mask >>= 1)
        --exponent;
    const int mantissa = magnitude >> (exponent + 3) & 0x0F;
    return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

// The chunks "fmt " and "data" of the form; a code when the structure is
// not a sound one.
int ReadChunks(const Input& in, Format* format, uint64_t* dataOffset, uint32_t* dataSize)
{
    if (in.Size() < 12)
        return in.Size() >= 4 && std::memcmp(in.Data(), "RIFF", 4) != 0 ? QBXCD_WAV_NOT_RIFF : QBXCD_WAV_DAMAGED;
    if (std::memcmp(in.Data(), "RIFF", 4) != 0 || std::memcmp(in.Data() + 8, "WAVE", 4) != 0)
        return QBXCD_WAV_NOT_RIFF;
    uint32_t riffSize = 0;
    in.U32(4, false, &riffSize);
    const uint64_t end = uint64_t{riffSize} + 8;
    if (riffSize < 4 || !in.Has(0, end))
        return QBXCD_WAV_DAMAGED;
    bool haveFormat = false, haveData = false;
    uint64_t at = 12;
    while (at < end) {
        uint32_t size = 0;
        if (at + 8 > end || !in.U32(at + 4, false, &size))
            return QBXCD_WAV_DAMAGED;
        const uint8_t* id = in.Data() + at;
        const uint64_t body = at + 8;
        if (body + size > end)
            return QBXCD_WAV_DAMAGED;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // The format is read only within the chunk's stated length.
            if (haveFormat || size < 16)
                return QBXCD_WAV_DAMAGED;
            in.U16(body, false, &format->tag);
            in.U16(body + 2, false, &format->channels);
            in.U32(body + 4, false, &format->rate);
            in.U32(body + 8, false, &format->byteRate);
            in.U16(body + 12, false, &format->blockAlign);
            in.U16(body + 14, false, &format->bits);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (haveData)
                return QBXCD_WAV_DAMAGED;
            *dataOffset = body;
            *dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length; a last chunk may lack its pad.
        at = body + size + (size & 1);
        if (at > end)
            at = end;
    }
    return haveFormat && haveData ? QBXCD_OK : QBXCD_WAV_DAMAGED;
}

int CheckFormat(const Format& f, uint32_t dataSize)
{
    const bool pcm = f.tag == kTagPcm && (f.bits == 8 || f.bits == 16);
    const bool g711 = (f.tag == kTagALaw || f.tag == kTagMuLaw) && f.bits == 8;
    if (!(pcm || g711) || f.channels != 1 || f.rate != kRate)
        return QBXCD_WAV_UNSUPPORTED;
    // What follows from a supported format must agree with it.
    const uint32_t sampleBytes = f.bits / 8u;
    if (f.blockAlign != sampleBytes || f.byteRate != kRate * sampleBytes || dataSize == 0 ||
        dataSize % sampleBytes != 0)
        return QBXCD_WAV_DAMAGED;
    return QBXCD_OK;
}

std::vector<int16_t> Decode(const Input& in, const Format& f, uint64_t offset, uint32_t size)
{
    const uint8_t* p = in.Data() + offset;
    std::vector<int16_t> samples(f.bits == 16 ? size / 2 : size);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (f.tag == kTagMuLaw)
            samples[i] = DecodeMuLaw(p[i]);
        else if (f.tag == kTagALaw)
            samples[i] = DecodeALaw(p[i]);
        else if (f.bits == 8)
            samples[i] = static_cast<int16_t>((p[i] - 128) * 256);
        else
            samples[i] = static_cast<int16_t>(p[2 * i] | p[2 * i + 1] << 8);
    }
    return samples;
}

// The factor that brings the RMS to the level, limited so that the peak
// stays within full scale and quiet input is not raised by more than 24 dB.
double Gain(const std::vector<int16_t>& samples, double level)
{
    double sum = 0;
    int peak = 0;
    for (int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        const int m = s < 0 ? -s : s;
        if (m > peak)
            peak = m;
    }
    if (peak == 0)
        return 1.0;
    const double rms = std::sqrt(sum / samples.size()) / 32768.0;
    double gain = std::pow(10.0, level / 20.0) / rms;
    if (gain > kMaxGain)
        gain = kMaxGain;
    if (gain * peak > 32767.0)
        gain = 32767.0 / peak;
    return gain;
}

}  // namespace

extern "C" int __cdecl QBxcdWavToVoiceblk(const char* lpszWavPath, const char* lpszBlockPath, int encoding,
                                          double level, int version)
{
    try {
        if (lpszWavPath == nullptr || lpszBlockPath == nullptr || lpszBlockPath[0] == '\0' ||
            (encoding != QBXCD_ENCODING_PCM16 && encoding != QBXCD_ENCODING_MULAW) || !std::isfinite(level) ||
            level < -60.0 || level > 0.0 || version != QBXCD_BLOCK_VERSION)
            return QBXCD_WAV_ARGUMENT;
        Input in;
        switch (in.Load(lpszWavPath, kWavLimit)) {
        case Input::Read:
            break;
        case Input::TooLarge:
            return QBXCD_WAV_TOO_LARGE;
        default:
            return QBXCD_WAV_UNREADABLE;
        }
        Format format;
        uint64_t dataOffset = 0;
        uint32_t dataSize = 0;
        int rc = ReadChunks(in, &format, &dataOffset, &dataSize);
        if (rc == QBXCD_OK)
            rc = CheckFormat(format, dataSize);
        if (rc != QBXCD_OK)
            return rc;

        const std::vector<int16_t> samples = Decode(in, format, dataOffset, dataSize);
        const double gain = Gain(samples, level);
        std::string data;
        data.reserve(samples.size() * (encoding == QBXCD_ENCODING_PCM16 ? 2 : 1));
        for (int16_t s : samples) {
            long v = std::lround(s * gain);
            v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
            if (encoding == QBXCD_ENCODING_PCM16)
                qbxcd::PutU16(data, static_cast<uint16_t>(v));
            else
                data.push_back(static_cast<char>(EncodeMuLaw(static_cast<int>(v))));
        }

        std::string block("QVVB", 4);
        qbxcd::PutU16(block, QBXCD_BLOCK_VERSION);
        qbxcd::PutU16(block, static_cast<uint32_t>(encoding));
        qbxcd::PutU32(block, kRate);
        qbxcd::PutU32(block, static_cast<uint32_t>(samples.size()));
        qbxcd::PutU16(block, static_cast<uint16_t>(static_cast<int16_t>(std::lround(level * 10))));
        qbxcd::PutU16(block, format.tag);
        qbxcd::PutU16(block, format.bits);
        qbxcd::PutU16(block, 0);
        qbxcd::PutU32(block, static_cast<uint32_t>(data.size()));
        qbxcd::PutU32(block, qbxcd::Crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        block += data;
        return qbxcd::WriteBlockFile(lpszBlockPath, block) ? QBXCD_OK : QBXCD_WAV_WRITE;
    } catch (...) {
        // Out of memory is the only way here; the caller gets a code.
        return QBXCD_WAV_TOO_LARGE;
    }
}
