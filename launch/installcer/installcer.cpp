// The helper of install_cer.bat: installs a server's certificate into the
// database the directory component reads.
//   qvinstallcer SERVER DBFOLDER CERTFOLDER
// reads CERTFOLDER\Voxhaven.cer (PEM or DER) and writes it as
// DBFOLDER\certdb\SERVER.cer, replacing a previous one at once. Any failure
// is said on the error output and ends with exit code 1.
#include <cstdio>
#include <string>

#include "certfile/certfile.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qvinstallcer SERVER DBFOLDER CERTFOLDER\n");
        return 1;
    }
    const std::string server = argv[1], db = argv[2], source = argv[3];
    if (!certfile::IsUsableServerName(server)) {
        std::fprintf(stderr, "qvinstallcer: the name '%s' cannot be used for a certificate\n", server.c_str());
        return 1;
    }
    certfile::Certificate cert;
    std::string why;
    if (!certfile::ReadCertificate(certfile::JoinPath(source, "Voxhaven.cer"), &cert, &why)) {
        std::fprintf(stderr, "qvinstallcer: %s\n", why.c_str());
        return 1;
    }
    const std::string folder = certfile::JoinPath(db, "certdb");
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "qvinstallcer: cannot create %s (error %lu)\n", folder.c_str(), GetLastError());
        return 1;
    }
    DWORD error = 0;
    const std::string target = certfile::JoinPath(folder, server + ".cer");
    if (!certfile::WriteFileAtomically(target, cert.der, &error)) {
        std::fprintf(stderr, "qvinstallcer: cannot write %s (error %lu)\n", target.c_str(), error);
        return 1;
    }
    std::printf("qvinstallcer: installed %s for %s\n", target.c_str(), server.c_str());
    return 0;
}
