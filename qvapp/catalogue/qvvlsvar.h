// The structure-type catalogue: the flat layouts of the run-time language's
// built-in types, each as a typed record whose fields are the type's members,
// so that a flat value becomes one value line of a file and back. A type whose
// layout changed over the file format's history has one layout per revision.
//
// Each "Qvvls_..." class of the catalogue is a row of one table (a
// CatalogueLayout: class name, type codes, revisions, fields), not a C++ class
// of its own; Qvvls_Variable is the record made from a row, and
// FindCatalogueLayoutByName reaches a row by its class name. What stands for
// each constructor of a class:
//   - the default constructor: Qvvls_Variable(layout), every value zero;
//   - the constructor from a flat value: Qvvls_Variable(layout, flat), the
//     same fields filled by FromBuffer;
//   - the text form of Qvvls_STRING (a "String" field of the text's length
//     plus one) and the page-value form of Qvvls_PageType (TablePtr 1 or 0 by
//     whether the page has its table, Type the page type; the table itself is
//     not kept): both are built by the value writer, WriteTypedValue. Read
//     back, a string goes through the 256-byte default row.
#pragma once

#include <cstdint>

#include "record/qvvlstyp.h"

// Field classes of a catalogue layout.
enum : uint8_t { F_UCHAR, F_SHORT, F_LONG, F_FLOAT, F_DOUBLE, F_STRING };

struct CatalogueField {
    const char* name;
    uint8_t cls;      // F_*
    uint16_t length;  // bytes of the field
};

struct CatalogueLayout {
    const char* className;  // "Qvvls_..."
    int16_t types[2];       // data type codes served; -1 for none
    uint8_t revFrom, revTo; // layout revisions at which a file is read with it; 0, 0 for none
    const CatalogueField* fields;
    uint16_t count;         // fields
    uint16_t size;          // flat bytes
};

// The newest layout revision, that of the current file format.
enum { NEWEST_LAYOUT_REVISION = 15 };

// The common base of the catalogue's records.
class Qvvls_Variable : public AbstrRecord {
public:
    explicit Qvvls_Variable(const CatalogueLayout& layout);
    // The layout's fields filled from a flat value of the layout's size.
    Qvvls_Variable(const CatalogueLayout& layout, const void* flat);
    ~Qvvls_Variable() override;

    const CatalogueLayout& Layout() const { return *m_pLayout; }

private:
    const CatalogueLayout* m_pLayout;
};

int CatalogueLayoutCount();
const CatalogueLayout& CatalogueLayoutAt(int index);
// The layout that serves the type at the revision, or null.
const CatalogueLayout* FindCatalogueLayout(int type, int revision = NEWEST_LAYOUT_REVISION);
// The layout of the class name ("Qvvls_AddrType5"), or null; the names are
// compared exactly.
const CatalogueLayout* FindCatalogueLayoutByName(const char* className);

// One value line (kind 17) to and from the current record stream. Reading
// gives the RECORD_* result; the line "NoMatch" is the end marker.
int WriteStructValueLine(AbstrRecord* pRecord);
int ReadStructValueLine(AbstrRecord* pRecord);
// The same on the stream of a write or read.
int WriteStructValueLine(RecordStream& stream, AbstrRecord* pRecord);
int ReadStructValueLine(RecordStream& stream, AbstrRecord* pRecord);
// The line WriteStructValueLine writes, built in the text; and the record
// read from such a line (without its line end) as ReadStructValueLine reads.
void FormatStructValueLine(const AbstrRecord* pRecord, std::string& line);
int ParseStructValueLine(AbstrRecord* pRecord, std::string& line);
