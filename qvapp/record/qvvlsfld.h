// Typed fields of the record engine: a named value of fixed length with its
// flat byte form (the value's run-time memory layout) and its text form as it
// stands between the separators of a record line. The engine is linked into
// the model library and the designer alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qvafx.h"

// Type codes of the field classes as stored in the descriptor; BOOL shares
// the code of LONG and 5 is not used.
enum : uint32_t {
    FIELD_UCHAR = 1,
    FIELD_SHORT = 2,
    FIELD_LONG = 3,
    FIELD_BOOL = 3,
    FIELD_STRING = 4,
    FIELD_FLOAT = 6,
    FIELD_DOUBLE = 7,
};

// Longest field name; longer names are cut.
const int FIELD_NAME_MAX = 32;

class tagELEMENT {
public:
    virtual ~tagELEMENT() = default;

    uint16_t wLength = 0;                  // value bytes of the field, at least 1
    uint32_t dwType = 0;                   // FIELD_* code of the field class
    char szName[FIELD_NAME_MAX + 1] = {};  // zero-filled
};

class AbstrField {
public:
    explicit AbstrField(const tagELEMENT& descr);
    AbstrField(const tagELEMENT& descr, const void* source);
    AbstrField(const AbstrField& other);
    virtual ~AbstrField();

    // Clears the value, then copies wLength bytes from source.
    virtual void SetValue(const void* source);
    // Clears wLength bytes at destination, then copies the value there.
    virtual void CopyTo(void* destination) const;
    virtual void CopyFrom(const void* source);
    // The value as it stands in a record line; the field keeps the text.
    virtual const CString& ToString() = 0;
    virtual void FromString(const char* text) = 0;
    // Appends what ToString gives to a record line being built; a number
    // field writes its digits there straight.
    virtual void AppendText(std::string& line);
    // A new field of the same class and value, owned by the caller.
    virtual AbstrField* Clone() const;
    virtual bool IsValid() const { return true; }
    virtual uint32_t GetFlags() const { return 0; }

    // Takes the other field's descriptor and value, resizing the value when
    // the lengths differ.
    AbstrField& operator=(const AbstrField& other);
    // Equal value bytes over this field's length.
    bool operator==(const AbstrField& other) const;
    bool operator!=(const AbstrField& other) const { return !(*this == other); }

    const char* Name() const { return ElementDescr.szName; }
    uint16_t Length() const { return ElementDescr.wLength; }
    const uint8_t* Value() const { return m_pValue; }

    tagELEMENT ElementDescr;

protected:
    AbstrField() = default;
    // Sets the descriptor and a zeroed value of that length.
    void SetDescriptor(uint16_t length, uint32_t type, const char* name);

    uint8_t* m_pValue = nullptr;
    CString m_text;  // what ToString produced last
};

class UCHAR_Field : public AbstrField {
public:
    explicit UCHAR_Field(const char* name);
    UCHAR_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    AbstrField* Clone() const override;
};

class SHORT_Field : public AbstrField {
public:
    explicit SHORT_Field(const char* name);
    SHORT_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    void AppendText(std::string& line) override;
    AbstrField* Clone() const override;
};

class LONG_Field : public AbstrField {
public:
    explicit LONG_Field(const char* name);
    LONG_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    void AppendText(std::string& line) override;
    AbstrField* Clone() const override;
};

class BOOL_Field : public AbstrField {
public:
    explicit BOOL_Field(const char* name);
    BOOL_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    AbstrField* Clone() const override;
};

// A zero-terminated text of at most wLength - 1 characters. In a record line
// commas are written "~,", line breaks "^Enter^", and a text that ends in "~"
// gets "~," appended so that its last character cannot escape the separator.
class STRING_Field : public AbstrField {
public:
    STRING_Field(const char* name, int length);
    STRING_Field(const char* name, int length, const void* source);
    void SetValue(const void* source) override;
    void CopyTo(void* destination) const override;
    void CopyFrom(const void* source) override;
    const CString& ToString() override;
    void FromString(const char* text) override;
    AbstrField* Clone() const override;

    const char* Text() const { return reinterpret_cast<const char*>(m_pValue); }
};

class FLOAT_Field : public AbstrField {
public:
    explicit FLOAT_Field(const char* name);
    FLOAT_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    AbstrField* Clone() const override;
};

class DOUBLE_Field : public AbstrField {
public:
    explicit DOUBLE_Field(const char* name);
    DOUBLE_Field(const char* name, const void* source);
    const CString& ToString() override;
    void FromString(const char* text) override;
    AbstrField* Clone() const override;
};

// The marker of a line break inside a text value.
extern const char STRING_LINE_BREAK[];

// A text value as it is written into a record line, and the reverse of
// everything but the escaped commas, which the record reader undoes.
CString EscapeFieldText(const char* text);
CString UnescapeFieldText(const char* text);
// The same for a field that keeps at most `limit` characters: the last line
// breaks read back as a CR alone where CR LF would not fit and one
// character each does.
CString UnescapeFieldText(const char* text, size_t limit);
// The one text that does not read back as written: one that ends in "~,"
// reads back without its comma, as one that ends in "~" does. It is refused
// where the user enters it.
bool IsUnkeptFieldText(const char* text);

// Numbers as the run-time library's atol and atof read them: leading blanks,
// an optional sign, digits (and for atof a fraction and an exponent); the rest
// is ignored and a text without a number reads as 0.
int32_t ReadLongNumber(const char* text);
double ReadFloatNumber(const char* text);
