// The texts a write request carries: a DN (RFC 4514) and an attribute/value
// list "name~{value}~v1~{mv}~v2~{attrib}~name2~{value}~v".
#ifndef QV_FILESTORE_REQUEST_H
#define QV_FILESTORE_REQUEST_H

#include <string>
#include <utility>
#include <vector>

namespace filestore {

using Rdn = std::vector<std::pair<std::string, std::string>>;  // type in lower case, value unescaped

// False when the text is no DN.
bool ParseDn(const std::string& text, std::vector<Rdn>* dn);
// "a=1+b=2" from pairs, values escaped.
std::string RdnText(const Rdn& rdn);
// A whole DN from its RDNs, values escaped.
std::string DnText(const std::vector<Rdn>& dn);

// A client's text made fit for one log line: control characters, DEL and
// bytes above 127 as \XX, so that no text starts a line of its own.
std::string Printable(const std::string& text);

// The text with its letters in lower case.
std::string LowerCase(std::string s);

struct Item {
    std::string name;                 // lower case
    std::vector<std::string> values;  // one "" for an empty value
};

// False when the list does not split cleanly: an item without exactly one
// "~{value}~", an empty name, or a value still holding "~{".
bool ParseList(const std::string& text, std::vector<Item>* items);

}  // namespace filestore

#endif
