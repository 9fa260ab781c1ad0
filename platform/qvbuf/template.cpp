// The template engine: one pass over the text, writing straight into the
// caller's buffer and asking the key callback for each key it meets.
#include <qvbuf/qvbuf.h>

#include <cstring>

namespace {

// Where the expansion writes; remembers an overflow instead of writing past
// the end.
struct Output {
    char* out;
    int size;
    int length;
    bool overflow;

    void Put(const char* text, size_t n)
    {
        if (overflow || n >= static_cast<size_t>(size - length)) {
            overflow = true;
            return;
        }
        std::memcpy(out + length, text, n);
        length += static_cast<int>(n);
    }
};

// Reads a key reference "&<KEY>" at p into key; the position behind it, or
// null when p holds no well-formed reference.
const char* ReadKeyReference(const char* p, char (&key)[QVBUF_KEY_LIMIT + 1])
{
    if (p[0] != '&' || p[1] != '<')
        return nullptr;
    const char* end = std::strchr(p + 2, '>');
    if (end == nullptr || end == p + 2 || end - (p + 2) > QVBUF_KEY_LIMIT)
        return nullptr;
    const size_t n = static_cast<size_t>(end - (p + 2));
    std::memcpy(key, p + 2, n);
    key[n] = '\0';
    return end + 1;
}

bool Expand(const char* text, Output& output, QvTemplateKeyProc keyProc, void* argument)
{
    char key[QVBUF_KEY_LIMIT + 1];
    bool inSection = false;
    const char* p = text;
    while (*p != '\0') {
        if (p[0] == '+' && p[1] == '<' && p[2] == '&' && p[3] == '<' && !inSection) {
            const char* body = ReadKeyReference(p + 2, key);
            if (body == nullptr)
                return false;
            // A section key writes nothing; the scratch keeps a callback
            // that writes anyway inside its bounds.
            char scratch[256];
            scratch[0] = '\0';
            const int answer = keyProc(argument, key, QVBUF_KEY_SECTION, scratch, sizeof scratch);
            if (answer == 0) {
                inSection = true;
                p = body;
            } else if (answer == -1) {
                const char* end = std::strstr(body, ">+");
                if (end == nullptr)
                    return false;
                p = end + 2;
            } else {
                return false;
            }
        } else if (p[0] == '>' && p[1] == '+' && inSection) {
            inSection = false;
            p += 2;
        } else if (p[0] == '&' && p[1] == '<') {
            const char* next = ReadKeyReference(p, key);
            if (next == nullptr)
                return false;
            const int room = output.size - output.length;
            const int n = keyProc(argument, key, QVBUF_KEY_TEXT, output.out + output.length, room);
            if (n < 0)
                return false;
            if (n >= room) {
                output.overflow = true;
                return false;
            }
            output.length += n;
            p = next;
        } else {
            // Plain text up to the next character that may start a construct.
            size_t n = std::strcspn(p + 1, "&+>") + 1;
            output.Put(p, n);
            if (output.overflow)
                return false;
            p += n;
        }
    }
    // A section left open would have swallowed the rest of the template.
    return !inSection;
}

}  // namespace

extern "C" int __cdecl instantiate_template(const char* text, char* out, int outSize, QvTemplateKeyProc keyProc,
                                            void* argument)
{
    if (out == nullptr || outSize <= 0)
        return 0;
    out[0] = '\0';
    if (text == nullptr || keyProc == nullptr)
        return 0;
    Output output{out, outSize, 0, false};
    bool done;
    try {
        done = Expand(text, output, keyProc, argument);
    } catch (...) {
        // A callback's exception stops here: it never crosses the library's edge.
        done = false;
    }
    if (!done || output.overflow) {
        out[0] = '\0';
        return 0;
    }
    out[output.length] = '\0';
    return 1;
}
