// Loopback figures of the server's client components: GetNext lines per
// second over 10,000 entries (read in the sorted pages the directory's size
// limit allows), and ReceiveFile throughput. Runs against the server CTest
// starts for it, only when QV_BENCH=1 (QV_BENCH=1 ctest -R voxhaven_bench -V).
#include <winsock2.h>
#include <windows.h>

#include <voxhaven/vxcom.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "storeclient.h"
#include "testserver.h"

namespace {

// The same name serves as the registry key that Mapping writes and as the server argument of Login
// and Connect, so all three must agree.
const char kServer[] = "vxbench";
constexpr int kEntries = 10000;
constexpr int kPage = 500;  // the directory's size limit for the reader

// The ticks are subtracted as integers before the division, so a large counter value costs no
// precision.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// The first conversion only measures. SysAllocStringLen adds the terminator itself, so n leaves it
// out, and an empty string gives an empty BSTR, not null. The caller owns the result.
BSTR B(const std::string& s) {
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), b, n);
    return b;
}

void Mapping(const qvserver_test::TestServer& s) {
    HKEY key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kServer).c_str(),
                    0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // A REG_SZ value's size counts its terminating null, hence the + 1.
    auto str = [&](const char* name, const std::string& v) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
    };
    auto num = [&](const char* name, DWORD v) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    };
    str("LdapUri", "ldap://127.0.0.1:" + std::to_string(s.LdapPort()));
    num("DaemonPort", static_cast<DWORD>(std::atoi(s.Setting("filestore_port").c_str())));
    str("Suffix", s.Setting("suffix"));
    str("ReaderDn", s.Setting("reader_dn"));
    str("ReaderPasswordFile", qvserver_test::TestServer::WindowsPath(s.Setting("reader_password_file")));
    num("PageSize", kPage);
    RegCloseKey(key);
}

// Null stands for either failure, an unknown ProgID or a refused creation, so callers test the
// pointer. On success they own one reference and must release it. The cast is unchecked: iid has
// to be the IID of I.
template <class I>
I* Create(const wchar_t* progId, const IID& iid) {
    CLSID clsid;
    I* p = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&p));
    return p;
}

}  // namespace

int main() {
    const char* bench = std::getenv("QV_BENCH");
    // Exit code 0 lets an ordinary test run pass without measuring.
    if (!bench || std::string(bench) != "1") {
        std::printf("vxbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    qvserver_test::TestServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "vxbench: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string suffix = server.Setting("suffix"), context = server.Secret("context_id_file");
    Mapping(server);

    // The entries, written once through the daemon on one connection.
    {
        // The block ends the client's life before the components are created.
        qvserver_test::StoreClient c(std::atoi(server.Setting("filestore_port").c_str()));
        if (c.Request({"CONNECT", context, "32"}).code != 0) {
            std::fprintf(stderr, "vxbench: no session\n");
            return 1;
        }
        const LARGE_INTEGER t0 = Now();
        for (int r = 1; r <= kEntries; ++r) {
            // Only rplid differs from entry to entry, so it alone keeps the names unique, and it
            // is also the key by which the pages below advance.
            const std::string dn = "rplid=" + std::to_string(r) + "+apprplid=3000+customerid=1+appvernum=50100," + suffix;
            if (c.Request({"WRITE", "add", dn, "count~{value}~" + std::to_string(r % 7)}).code != 0) {
                std::fprintf(stderr, "vxbench: entry %d not written\n", r);
                return 1;
            }
        }
        std::printf("vxbench: %d entries written in %.1f s\n", kEntries, Seconds(t0, Now()));
    }

    // A multithreaded apartment has no window: a window would start Wine's
    // desktop process, which inherits this program's output and outlives it
    // while the server's daemon keeps the desktop open, so CTest would wait for
    // it until the server stops, which it does only after this program.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IVxLDAPBean* bean = Create<IVxLDAPBean>(L"Voxhaven.LDAPBean", IID_IVxLDAPBean);
    if (!bean) {
        std::fprintf(stderr, "vxbench: the bean does not create\n");
        return 1;
    }
    // These strings are made once, outside the loops, so that their conversion stays out of the
    // timings.
    BSTR srv = B(kServer), empty = B(""), sfx = B(suffix), user = B("7001"), loc = B("2"), blank = B(" "),
         ctx = B(context), attrs = B("rplid,apprplid,customerid,appvernum,count"), order = B("rplid");
    if (FAILED(bean->Login(1, srv, 389, 636, empty, sfx, user, loc, blank, ctx))) {
        std::fprintf(stderr, "vxbench: no login\n");
        return 1;
    }
    for (int round = 0; round < 3; ++round) {
        double searching = 0, reading = 0;
        int lines = 0, last = 0;
        // Each pass reads one page and moves last to its highest rplid. At 500 entries a page, the
        // first covers 1 to 500 and the next starts at 501, so 10,000 entries take about twenty
        // passes.
        for (;;) {
            // LDAP filters have no "greater than", only <= and >=, so the negated <= stands in for
            // it. With last at 0 it admits every entry, since numbering starts at 1.
            BSTR filter = B("(&(objectclass=APPRPL)(apprplid=3000)(!(rplid<=" + std::to_string(last) + ")))");
            LARGE_INTEGER t0 = Now();
            // A failed result is kept and not acted on yet: a search cut short by the size limit
            // can still have lines to read.
            const HRESULT hr = bean->Search(sfx, 2, filter, attrs, 0, order, 0, ctx);
            LARGE_INTEGER t1 = Now();
            searching += Seconds(t0, t1);
            SysFreeString(filter);
            int page = 0;
            for (;;) {
                BSTR line = nullptr;
                if (FAILED(bean->GetNext(&line)) || !line)
                    break;
                // rplid comes first in attrs, and atoi stops at the first character that is no
                // digit, so only the leading number is read. The lines must arrive in rising
                // rplid, or the next filter would skip entries or repeat them.
                last = std::atoi(std::string(line, line + SysStringLen(line)).c_str());
                SysFreeString(line);
                ++page;
            }
            // This time includes the parsing and freeing of each line as well as GetNext itself.
            reading += Seconds(t1, Now());
            lines += page;
            // Success means nothing was cut off, so this was the last page. An empty page ends the
            // loop too, since last would not move and the same search would repeat for ever. The
            // printed line count shows whether all 10,000 were read.
            if (SUCCEEDED(hr) || page == 0)
                break;
        }
        std::printf("vxbench: %d lines: searches %.3f s, GetNext %.3f s = %.0f lines/s\n", lines, searching, reading,
                    lines / reading);
    }
    bean->Release();

    IVxFileTransfer* ft = Create<IVxFileTransfer>(L"Voxhaven.AOSClient_FileTransfer", IID_IVxFileTransfer);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string local = std::string(folder) + "vxbench.bin", back = std::string(folder) + "vxbench.back";
    {
        // Leaving the block closes the stream, so the whole file is written out before SendFile
        // reads it.
        std::ofstream out(local, std::ios::binary);
        const std::string big(10 * 1024 * 1024, 'b');
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
    }
    BSTR code = B("32"), s1 = B("vxfilexfer"), s2 = B("_VXAOSFile_"), l = B(local), bk = B(back),
         path = B("\\bench\\big.bin");
    // The order matters: the null test guards the calls, and Connect comes before SendFile. The
    // file sent here is the one that every round below fetches.
    if (!ft || FAILED(ft->Connect(ctx, code, s1, s2, srv)) || FAILED(ft->SendFile(ctx, user, l, path))) {
        std::fprintf(stderr, "vxbench: the file does not reach the server\n");
        return 1;
    }
    for (int round = 0; round < 5; ++round) {
        const LARGE_INTEGER t0 = Now();
        if (FAILED(ft->ReceiveFile(ctx, user, path, bk))) {
            std::fprintf(stderr, "vxbench: ReceiveFile failed\n");
            return 1;
        }
        const double s = Seconds(t0, Now());
        // A megabyte is 1,048,576 bytes here, as in the file's size above: 0.050 s would print as
        // 200.0 MB/s.
        std::printf("vxbench: ReceiveFile 10 MB in %.3f s = %.1f MB/s\n", s, 10.0 / s);
    }
    ft->Release();
    DeleteFileA(local.c_str());
    DeleteFileA(back.c_str());
    CoUninitialize();
    return 0;
}
