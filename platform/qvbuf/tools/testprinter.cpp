// Installs the test printer in a Wine prefix: Wine's PostScript driver with the
// generic PPD that winspool carries, as the default printer, on the port
// "FILE:" (which asks for a file at each job) or on the port given, such as
// the file a run prints to. Nothing changes when it is there already on that
// port, so every test run may call it. Exit code 0 when the printer is there
// afterwards.
//   qvbuf_testprinter [PORT]
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kPrinter[] = "Flowsmith Test PostScript";
const char kDriver[] = "Flowsmith Test PostScript Driver";

bool PrinterExists()
{
    HANDLE h = nullptr;
    char name[sizeof kPrinter];
    std::memcpy(name, kPrinter, sizeof kPrinter);
    if (!OpenPrinterA(name, &h, nullptr))
        return false;
    ClosePrinter(h);
    return true;
}

// Puts the printer on the port when it is on another one.
bool MoveToPort(const char* port)
{
    HANDLE h = nullptr;
    char name[sizeof kPrinter];
    std::memcpy(name, kPrinter, sizeof kPrinter);
    PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(name, &h, &access))
        return false;
    bool ok = false;
    DWORD needed = 0;
    GetPrinterA(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed > 0 ? needed : 1);
    if (needed > 0 && GetPrinterA(h, 2, info.data(), needed, &needed)) {
        auto* pi = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
        if (pi->pPortName != nullptr && lstrcmpiA(pi->pPortName, port) == 0) {
            ok = true;
        } else {
            std::string newPort(port);
            pi->pPortName = &newPort[0];
            pi->pSecurityDescriptor = nullptr;
            ok = SetPrinterA(h, 2, info.data(), 0) != 0;
        }
    }
    ClosePrinter(h);
    return ok;
}

// Writes winspool's generic PPD (its resource, up to the first zero) to path.
bool WriteGenericPpd(const char* path)
{
    HMODULE spool = LoadLibraryA("winspool.drv");
    if (spool == nullptr)
        return false;
    bool ok = false;
    HRSRC res = FindResourceA(spool, MAKEINTRESOURCEA(1), "PPDFILE");
    HGLOBAL data = res != nullptr ? LoadResource(spool, res) : nullptr;
    const char* bytes = data != nullptr ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (bytes != nullptr) {
        DWORD size = SizeofResource(spool, res);
        const void* end = std::memchr(bytes, 0, size);
        if (end != nullptr)
            size = static_cast<DWORD>(static_cast<const char*>(end) - bytes);
        HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ok = WriteFile(f, bytes, size, &written, nullptr) && written == size;
            CloseHandle(f);
        }
    }
    FreeLibrary(spool);
    return ok;
}

int Install(const char* port)
{
    char dir[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) {
        std::fprintf(stderr, "testprinter: no driver directory (%lu)\n", GetLastError());
        return 1;
    }
    CreateDirectoryA(dir, nullptr);
    char ppd[MAX_PATH];
    std::snprintf(ppd, sizeof ppd, "%s\\flowsmith-test.ppd", dir);
    if (!WriteGenericPpd(ppd)) {
        std::fprintf(stderr, "testprinter: cannot write the PPD %s\n", ppd);
        return 1;
    }
    char driverName[sizeof kDriver], driverPath[] = "wineps.drv", configFile[] = "wineps.drv";
    std::memcpy(driverName, kDriver, sizeof kDriver);
    DRIVER_INFO_3A di = {};
    di.cVersion = 3;
    di.pName = driverName;
    di.pDriverPath = driverPath;
    di.pDataFile = ppd;
    di.pConfigFile = configFile;
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&di), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
        std::fprintf(stderr, "testprinter: AddPrinterDriverEx failed (%lu)\n", GetLastError());
        return 1;
    }
    char printerName[sizeof kPrinter], processor[] = "WinPrint", datatype[] = "RAW";
    std::memcpy(printerName, kPrinter, sizeof kPrinter);
    std::string portName(port);
    PRINTER_INFO_2A pi = {};
    pi.pPrinterName = printerName;
    pi.pPortName = &portName[0];
    pi.pDriverName = driverName;
    pi.pPrintProcessor = processor;
    pi.pDatatype = datatype;
    pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE h = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
    if (h == nullptr && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        std::fprintf(stderr, "testprinter: AddPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    if (h != nullptr)
        ClosePrinter(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* port = argc > 1 ? argv[1] : "FILE:";
    if (!PrinterExists() && Install(port) != 0)
        return 1;
    if (!MoveToPort(port)) {
        std::fprintf(stderr, "testprinter: cannot put the printer on the port %s (%lu)\n", port, GetLastError());
        return 1;
    }
    char def[256];
    DWORD size = sizeof def;
    if (!GetDefaultPrinterA(def, &size) || std::strcmp(def, kPrinter) != 0) {
        if (!SetDefaultPrinterA(kPrinter)) {
            std::fprintf(stderr, "testprinter: cannot make the printer the default (%lu)\n", GetLastError());
            return 1;
        }
    }
    std::printf("testprinter: %s is the default printer, on %s\n", kPrinter, port);
    return 0;
}
