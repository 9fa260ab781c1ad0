// The voice player's stand-in: the settings' recording converted into a
// temporary voice block, sent as the item's record, and the block removed on
// every way out.
#include <qbxcd/qbxcd.h>
#include <qvplayer/qvplayer.h>
#include <voxhaven/vxcom.h>
#include <windows.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Each call ends in one trace line and makes at most one transfer. The exported function checks
// the fault switch, then names a WAV file, has QBxcdWavToVoiceblk encode it into a temporary
// block, and gives that block's path to Send. Failures travel back as one of these codes beside a
// reason string, which goes into the trace and not to the caller. Temporary files, strings and the
// COM apartment belong to scope objects, so early returns release them. Settings are read anew on
// each call and no state is kept between calls.
const int kOk = 0, kBadRecording = 57, kFailed = 60, kUnsupported = 71;

std::string Env(const char* name)
{
    char value[1024];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small the call answers the size it needs, terminator included, so n
    // must be below the buffer size: 1023 characters answer 1023 and are taken, 1024 answer 1025
    // and count as unset.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void Trace(const std::string& line)
{
    const std::string path = Env("QV_VOXHAVEN_TRACE");
    if (!path.empty())
        std::ofstream(path, std::ios::app) << line << "\n";
}

// The length -1 makes both conversions include the terminator: "32" gives n = 3, and the last
// resize leaves two characters. When the conversion fails, the single placeholder character is
// dropped and the result is empty.
std::wstring Wide(const char* text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, &w[0], n);
    w.resize(w.size() - 1);
    return w;
}

// A BSTR owned for a scope.
class Bstr {
public:
    // SysAllocString copies the text, so the temporary wide string may die at the end of this
    // line.
    explicit Bstr(const char* text) : m_b(SysAllocString(Wide(text).c_str())) {}
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    // Lends the pointer for a call; ownership stays here, so the receiver must not free it.
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

// The temporary block file, removed when the call ends.
class TempBlock {
public:
    TempBlock()
    {
        char folder[MAX_PATH];
        const DWORD n = GetTempPathA(MAX_PATH, folder);
        // With 0 as its number GetTempFileNameA also creates the file, empty, which reserves the
        // name. From then on there is something to delete, even if nothing is ever written to it.
        if (n > 0 && n < MAX_PATH && GetTempFileNameA(folder, "qvp", 0, m_path))
            m_made = true;
    }
    ~TempBlock()
    {
        if (m_made)
            DeleteFileA(m_path);
    }
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    bool Made() const { return m_made; }
    const char* Path() const { return m_path; }

private:
    char m_path[MAX_PATH] = "";
    bool m_made = false;
};

// What the stand-in hears when no recording is named: a second of a 440 Hz
// tone, as a WAV file (16-bit PCM, 8 kHz, mono).
std::string StandInSound()
{
    const uint32_t rate = 8000, samples = rate;
    // WAV numbers are little-endian; shifting out the low byte first gives that order on any host.
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string wav = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 8000 samples make 16000 bytes of data,
    // 16036 here and a file of 16044.
    put32(wav, 36 + samples * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);
    put32(wav, rate);
    // Bytes per second: 8000 frames of 2 bytes, 16000.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double level = 8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate);
        // Going through int16_t first keeps the sign bits of the negative half wave: -1 is written
        // as the bytes ff ff.
        put16(wav, static_cast<uint16_t>(static_cast<int16_t>(level)));
    }
    return wav;
}

// Balances the caller's COM with our own use of it. A multithreaded
// apartment, because it needs no window.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope()
    {
        // S_FALSE, for a thread already in this kind of apartment, counts as success and needs its
        // own CoUninitialize. RPC_E_CHANGED_MODE added no reference and must not be balanced.
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // A thread already in another apartment is usable as it is.
    bool Usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_hr;
};

// GetErrorInfo takes the error object off the thread, so this works once per failure and must run
// before another COM call can replace it.
std::string ComError()
{
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr)
        return "(none)";
    BSTR text = nullptr;
    info->GetDescription(&text);
    info->Release();
    std::string s;
    if (text != nullptr) {
        const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
        s.resize(static_cast<size_t>(n > 0 ? n : 1));
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, text, -1, &s[0], n, nullptr, nullptr);
        s.resize(s.size() - 1);
        SysFreeString(text);
    }
    return s;
}

int Send(const char* block, uint16_t recordId, const char* misa, const char* server, const char* user,
         const char* token, std::string* why)
{
    // Declared first so that it is destroyed last: COM stays up until the interface is released
    // and the strings are freed.
    ComScope com;
    if (!com.Usable()) {
        *why = "COM cannot be used on this thread";
        return kFailed;
    }
    CLSID clsid;
    IVxFileTransfer* transfer = nullptr;
    HRESULT hr = CLSIDFromProgID(L"" VX_PROGID_FILETRANSFER, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVxFileTransfer,
                              reinterpret_cast<void**>(&transfer));
    if (FAILED(hr)) {
        *why = "the file transfer component cannot be made, hr=" + std::to_string(static_cast<unsigned long>(hr));
        return kFailed;
    }
    Bstr context(token), code("32"), service1("vxfilexfer"), service2("_VXAOSFile_"), address(server),
        userId(user), local(block), misaPath(misa);
    hr = transfer->Connect(context, code, service1, service2, address);
    // SendRecord runs only after Connect has succeeded with the same context; hr then holds the
    // first failure or the final result.
    if (SUCCEEDED(hr))
        hr = transfer->SendRecord(context, userId, local, misaPath, recordId, 1, 2);
    if (FAILED(hr))
        *why = ComError();
    transfer->Release();
    return FAILED(hr) ? kFailed : kOk;
}

}  // namespace

extern "C" int __cdecl QvfsdPlayer_RecordVoice(int16_t itemId, int16_t mediaType, const char* lpszMisaPath,
                                               const char* lpszServer, const char* lpszUserId,
                                               const char* lpszPasswordToken, const char* lpszSmtpAddress)
{
    // Keeps the bits, so an id above 32767 that arrives negative regains its value: -1 becomes
    // 65535.
    const uint16_t recordId = static_cast<uint16_t>(itemId);
    // Null arguments become empty text, since a std::string must not be built from a null pointer.
    auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    // The token is shown only as being there or not.
    const std::string call = "QvfsdPlayer_RecordVoice item=" + std::to_string(recordId) +
                             " media=" + std::to_string(mediaType) + " misa=" + text(lpszMisaPath) +
                             " server=" + text(lpszServer) + " user=" + text(lpszUserId) + " token=" +
                             (text(lpszPasswordToken).empty() ? "(none)" : "(set)") + " smtp=" + text(lpszSmtpAddress);
    // Checked before the temporary files exist, so both fault paths leave nothing behind.
    const std::string fault = Env("QV_QVPLAYER_FAULT");
    if (fault == "throw") {
        Trace(call + " -> throws");
        throw std::runtime_error("QvfsdPlayer_RecordVoice: the recording was broken off");
    }
    if (fault == "fail") {
        Trace(call + " -> 60 (fault)");
        return kFailed;
    }
    int rc = kOk;
    std::string why;
    std::string recording = Env("QV_QVPLAYER_RECORDING");
    // Both live until the function returns, so the block outlasts Send. The sound file is made
    // even when a recording is named, and is then removed unused.
    TempBlock block, sound;
    if (recording.empty() && sound.Made()) {
        // The unnamed stream closes at the end of this statement, so the converter below finds the
        // whole file on disk.
        std::ofstream(sound.Path(), std::ios::binary | std::ios::trunc) << StandInSound();
        recording = sound.Path();
    }
    // Past this test these three pointers are not null and can go to Send as they are; the user id
    // is not tested and so still goes through text().
    if (text(lpszMisaPath).empty() || text(lpszServer).empty() || text(lpszPasswordToken).empty()) {
        rc = kFailed;
        why = "no multimedia file, server or token";
    } else if (recording.empty()) {
        rc = kBadRecording;
        why = "no recording: the stand-in sound could not be written";
    } else if (!block.Made()) {
        rc = kFailed;
        why = "no temporary file";
    } else {
        const int converted = QBxcdWavToVoiceblk(recording.c_str(), block.Path(), QBXCD_ENCODING_MULAW, -18.0,
                                                 QBXCD_BLOCK_VERSION);
        if (converted != QBXCD_OK) {
            // Only the converter's unsupported code becomes 71; each of its other failures answers
            // 57, with the converter's own number kept in the reason.
            rc = converted == QBXCD_WAV_UNSUPPORTED ? kUnsupported : kBadRecording;
            why = "the recording is refused, " + std::to_string(converted);
        } else {
            rc = Send(block.Path(), recordId, lpszMisaPath, lpszServer, text(lpszUserId).c_str(), lpszPasswordToken,
                      &why);
        }
    }
    Trace(call + " -> " + std::to_string(rc) + (why.empty() ? "" : " (" + why + ")"));
    return rc;
}
