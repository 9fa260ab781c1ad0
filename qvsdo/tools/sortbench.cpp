// Timing of sorting an item list, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/sortbench.exe
// 3,000 voice items named in a shuffled order are sorted by name through a
// record array, as an item picker does on every fill, and the order is
// checked against the selection sort with lstrcmpA that it must equal.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchtools.h"
#include "definitions/qvsoftobj.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "toolservices.h"

namespace {

using benchtools::Seconds;

const WORD kItem = 22801;
const WORD kName = 25300;

}  // namespace

int main()
{
    ToolServices services;
    services.Register();
    const int kCount = 3000;

    // Names of mixed case and punctuation, many of them equal, shuffled.
    std::vector<std::string> names;
    unsigned seed = 12345;
    static const char* const kWords[] = {"Welcome", "welcome", "Main menu", "main-menu", "Hours", "hours_2",
                                         "Closed", "closed", "Option", "option 1", "Zone", "zone"};
    for (int i = 0; i < kCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %u", kWords[(seed >> 16) % 12], (seed >> 8) % 500);
        names.push_back(buf);
    }
    QvObArray items;
    for (const auto& n : names) {
        QvSoftRec* p = QvSoftRec::CreateRecord(kItem, FALSE).release();
        QvFieldValue(kName, p).AssignText(n.c_str());
        QvFieldValue(25301, p).AssignInt16(static_cast<short>(items.GetSize() + 1));
        p->VerifyAndApply();
        items.Add(p);
    }

    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    QvSortRecArray sorted(&items);
    sorted.Sort(kName, TRUE);
    ::QueryPerformanceCounter(&t1);
    std::printf("QvSortRecArray::Sort of %d records by name: %.3f s\n", kCount, Seconds(t0, t1));

    ::QueryPerformanceCounter(&t0);
    std::vector<std::string> reference = names;
    for (size_t i = 0; i + 1 < reference.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < reference.size(); ++j)
            if (::lstrcmpA(reference[j].c_str(), reference[best].c_str()) < 0)
                best = j;
        std::swap(reference[i], reference[best]);
    }
    ::QueryPerformanceCounter(&t1);
    std::printf("selection sort with lstrcmpA of the same names: %.3f s\n", Seconds(t0, t1));

    int nDiffer = 0;
    for (int i = 0; i < kCount; ++i)
        if (reference[static_cast<size_t>(i)] != static_cast<const char*>(QvFieldValue(kName, sorted.GetAt(i)).AsText()))
            ++nDiffer;
    std::printf("positions that differ from the lstrcmpA order: %d\n", nDiffer);

    for (int i = 0; i < items.GetSize(); ++i)
        delete items.GetAt(i);
    return nDiffer == 0 ? 0 : 1;
}
