// Files of the store put in place while others read them. A reader opens a
// file so that it may be renamed and deleted under it, and keeps the version
// it opened to its end; a new version then takes the name at once: the one
// being read is first moved aside into a folder of the daemon's, where it
// goes when its last reader closes it. A file being read cannot be replaced
// by a rename over it (Windows and Wine refuse that however it was opened).
#ifndef QV_FILESTORE_REPLACE_H
#define QV_FILESTORE_REPLACE_H

#include <string>
#include <vector>

namespace filestore {

class FileReplacer {
public:
    // aside is the folder for versions still being read, on the store's
    // volume; it is made when it is missing.
    explicit FileReplacer(const std::string& aside);
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // The file's handle opened for reading, or INVALID_HANDLE_VALUE
    // (GetLastError says why). A replacement never finds it in the way and
    // it never finds the name missing half-way through one.
    void* OpenForReading(const std::string& path);
    // Puts the file temp in place of path, or as path when there is none;
    // temp is gone either way. False when it could not be done: path is
    // then as it was.
    bool Put(const std::string& temp, const std::string& path);
    // Sets right what a daemon killed during a replacement left: a file
    // whose name was free for that moment gets its old version back; the
    // rest of the folder goes. Run at start-up, before any request; done
    // names each file given back.
    void Recover(std::vector<std::string>* done);

private:
    std::string aside_;
    void* names_ = nullptr;  // an SRW lock; shared: an open; exclusive: a change of names
    unsigned long long next_ = 0;
};

// A file read whole through the replacer; "" when it cannot be read.
std::string ReadWhole(FileReplacer& files, const std::string& path);

}  // namespace filestore

#endif
