// Installs the test printer in a Wine prefix: Wine's PostScript driver with the
// generic PPD that winspool carries, on the port "FILE:", as the default
// printer. Nothing changes when it is there already, so every test run may
// call it. Exit code 0 when the printer is there afterwards.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>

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

int Install()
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
    char printerName[sizeof kPrinter], port[] = "FILE:", processor[] = "WinPrint", datatype[] = "RAW";
    std::memcpy(printerName, kPrinter, sizeof kPrinter);
    PRINTER_INFO_2A pi = {};
    pi.pPrinterName = printerName;
    pi.pPortName = port;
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

int main()
{
    if (!PrinterExists() && Install() != 0)
        return 1;
    char def[256];
    DWORD size = sizeof def;
    if (!GetDefaultPrinterA(def, &size) || std::strcmp(def, kPrinter) != 0) {
        if (!SetDefaultPrinterA(kPrinter)) {
            std::fprintf(stderr, "testprinter: cannot make the printer the default (%lu)\n", GetLastError());
            return 1;
        }
    }
    std::printf("testprinter: %s is the default printer\n", kPrinter);
    return 0;
}
