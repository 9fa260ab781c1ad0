// The operations on applications that have begun their writes and not
// ended them: one small file per application in a folder of the server's.
// A daemon killed part-way finds at its next start exactly which
// applications to set right, without reading every application.
#ifndef QV_FILESTORE_JOURNAL_H
#define QV_FILESTORE_JOURNAL_H

#include <string>
#include <vector>

namespace filestore {

class Journal {
public:
    // folder is made when it is missing.
    explicit Journal(const std::string& folder);

    // Notes that op writes application a of customer c, in place of what was
    // noted for it; false when the note cannot be written.
    bool Begin(int c, int a, const std::string& op);
    void End(int c, int a);
    // The operation noted for an application, or "" when none is.
    std::string Noted(int c, int a) const;

    struct Entry {
        int c;
        int a;
        std::string op;
    };
    std::vector<Entry> Pending() const;

private:
    std::string File(int c, int a) const;

    std::string folder_;
};

}  // namespace filestore

#endif
