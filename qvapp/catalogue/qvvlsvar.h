// The structure-type catalogue: the flat layouts of the run-time language's
// built-in types, each as a typed record whose fields are the type's members,
// so that a flat value becomes one value line of a file and back. A type whose
// layout changed over the file format's history has one layout per revision.
#pragma once

#include <cstdint>

#include "qvvlstyp.h"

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

// One value line (kind 17) to and from the current record stream. Reading
// gives the RECORD_* result; the line "NoMatch" is the end marker.
int WriteStructValueLine(AbstrRecord* pRecord);
int ReadStructValueLine(AbstrRecord* pRecord);
