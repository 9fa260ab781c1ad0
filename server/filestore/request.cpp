/*
 * Turns request text into distinguished names and attribute lists, and names back into text.
 * ParseDn walks its input once and builds a vector of RDNs, each a list of type and value pairs,
 * which DnText writes out again through RdnText. ParseList cuts its input at three nested
 * separators. Both parsers clear their output first and return false on malformed input, when the
 * output may already hold the parts read before the error.
 */
#include "request.h"

#include <ldaptext/ldapescape.h>

#include <cctype>

namespace filestore {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives one part more than there are separators, so empty text yields one empty part and
// neighbouring separators yield an empty part between them.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    std::string::size_type at = 0;
    for (;;) {
        const std::string::size_type next = text.find(sep, at);
        if (next == std::string::npos) {
            parts.push_back(text.substr(at));
            return parts;
        }
        parts.push_back(text.substr(at, next - at));
        at = next + sep.size();
    }
}

}  // namespace

std::string LowerCase(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which a plain char above 0x7F can be.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Switches between reading a type and reading a value. "CN=a+OU=b,DC=c" gives two RDNs: the first
// holds (cn, a) and (ou, b), the second (dc, c). Empty text is refused.
bool ParseDn(const std::string& text, std::vector<Rdn>* dn) {
    dn->clear();
    Rdn rdn;
    std::string type, value;
    bool inValue = false;
    // Runs one step past the end, where a made-up comma closes the last RDN by the same path as a
    // real one. After a trailing comma it meets an empty type and fails.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? ',' : text[i];
        if (!inValue) {
            if (c == '=') {
                if (type.empty())
                    return false;
                inValue = true;
            } else if (c == ',' || c == '+' || c == '\\' || c == '"') {
                // Reaching a separator here means a type without "=".
                return false;
            } else if (c != ' ' || !type.empty()) {
                type.push_back(c);
            }
            continue;
        }
        if (c == '\\' && !end) {
            if (i + 1 >= text.size())
                return false;
            const char n = text[i + 1];
            // An escape is either one of these characters kept as it is, or two hex digits for one
            // byte: "\2C" gives 2 * 16 + 12 = 44, a comma that is part of the value.
            if (std::string(",+\"\\<>;= #").find(n) != std::string::npos) {
                value.push_back(n);
                ++i;
            } else if (i + 2 < text.size() && Hex(n) >= 0 && Hex(text[i + 2]) >= 0) {
                value.push_back(static_cast<char>(Hex(n) * 16 + Hex(text[i + 2])));
                i += 2;
            } else {
                return false;
            }
        } else if (c == ',' || c == '+') {
            // Leading spaces were skipped while the type was read; trailing ones can only be
            // dropped once it is complete. Spaces in the value are kept.
            while (!type.empty() && type.back() == ' ')
                type.pop_back();
            if (value.empty())
                return false;
            rdn.emplace_back(LowerCase(type), value);
            type.clear();
            value.clear();
            inValue = false;
            // A plus sign leaves rdn open, so that the next pair joins the same RDN.
            if (c == ',') {
                dn->push_back(rdn);
                rdn.clear();
            }
        } else if (c == '"' || c == ';' || c == '<' || c == '>') {
            return false;
        } else {
            value.push_back(c);
        }
    }
    return !inValue && type.empty() && !dn->empty();
}

std::string RdnText(const Rdn& rdn) {
    std::string out;
    for (const auto& p : rdn) {
        if (!out.empty())
            out += "+";
        out += p.first + "=" + ldaptext::EscapeDnValue(p.second);
    }
    return out;
}

std::string DnText(const std::vector<Rdn>& dn) {
    std::string out;
    for (const Rdn& rdn : dn)
        out += (out.empty() ? "" : ",") + RdnText(rdn);
    return out;
}

std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes: C3 A9 is written
        // "\C3\A9".
        if (u < 0x20 || u >= 0x7f) {
            out.push_back('\\');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xf]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// "Mail~{value}~a~{mv}~b~{attrib}~sn~{value}~c" gives mail with a and b, then sn with c. Empty
// text is a valid list of no items.
bool ParseList(const std::string& text, std::vector<Item>* items) {
    items->clear();
    if (text.empty())
        return true;
    for (const std::string& part : Split(text, "~{attrib}~")) {
        const std::vector<std::string> nv = Split(part, "~{value}~");
        // Exactly one value separator is required per item. A "~{" left in a name or value after
        // the splitting is refused as a stray or misplaced separator.
        if (nv.size() != 2 || nv[0].empty() || nv[0].find("~{") != std::string::npos)
            return false;
        Item item;
        item.name = LowerCase(nv[0]);
        // Nothing after the value separator still gives one value, the empty string, so values
        // always has an entry.
        item.values = Split(nv[1], "~{mv}~");
        for (const std::string& v : item.values)
            if (v.find("~{") != std::string::npos)
                return false;
        items->push_back(item);
    }
    return true;
}

}  // namespace filestore
