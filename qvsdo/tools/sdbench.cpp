// Timing of loading the designer's soft definitions, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/sdbench.exe
// Every definition of the designer's set that its resources hold is loaded
// cold (read and freed each round) and, for record definitions, through the
// cache (one reference held, each round a GetDef and a Release).
#include <windows.h>

#include <cstdio>
#include <vector>

#include "benchtools.h"
#include "definitions/qvsdodef.h"
#include "definitions/qvsoftobj.h"
#include "toolservices.h"

namespace {

using benchtools::Seconds;

enum Kind { Rec, Dlg, Sheet };

struct Range {
    Kind kind;
    WORD first, last;
};

// The ids the designer's definitions use, by kind.
const Range kRanges[] = {
    {Rec, 22001, 22004}, {Rec, 22801, 22809}, {Rec, 23001, 23026}, {Rec, 24001, 24003},
    {Dlg, 14501, 14520}, {Dlg, 15001, 15003}, {Dlg, 15101, 15113}, {Dlg, 16001, 16005},
    {Sheet, 18001, 18002}, {Sheet, 19001, 19002}, {Sheet, 19101, 19125},
};

QvSoftObjDef* Load(Kind kind, WORD wId)
{
    switch (kind) {
    case Rec: return QvSoftRecDef::GetDef(wId);
    case Dlg: return QvSoftDlgDef::LoadDef(wId);
    default: return QvSoftPropSheetDef::LoadDef(wId);
    }
}

void Drop(QvSoftObjDef* pDef)
{
    if (pDef->Release() == 0)
        delete pDef;
}

}  // namespace

int main()
{
    ToolServices services;
    services.Register();
    HINSTANCE hSelf = ::GetModuleHandleA(nullptr);

    std::vector<Range> present;
    for (const Range& r : kRanges)
        for (int id = r.first; id <= r.last; ++id)
            if (::FindResourceA(hSelf, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)))
                present.push_back({r.kind, static_cast<WORD>(id), static_cast<WORD>(id)});
    std::printf("%u definitions in the designer's resources\n", static_cast<unsigned>(present.size()));
    if (present.empty())
        return 0;

    const int kRounds = 200;
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int n = 0; n < kRounds; ++n)
        for (const Range& r : present)
            Drop(Load(r.kind, r.first));
    ::QueryPerformanceCounter(&t1);
    std::printf("cold: %d rounds of every definition, %.3f s, %.1f us per definition\n", kRounds, Seconds(t0, t1),
                1e6 * Seconds(t0, t1) / (double(kRounds) * double(present.size())));

    std::vector<QvSoftObjDef*> held;
    for (const Range& r : present)
        if (r.kind == Rec)
            held.push_back(Load(Rec, r.first));
    ::QueryPerformanceCounter(&t0);
    for (int n = 0; n < kRounds * 100; ++n)
        for (QvSoftObjDef* p : held)
            Drop(QvSoftRecDef::GetDef(p->GetResId()));
    ::QueryPerformanceCounter(&t1);
    if (!held.empty())
        std::printf("cached: %d rounds of %u record definitions, %.3f s, %.3f us per GetDef\n", kRounds * 100,
                    static_cast<unsigned>(held.size()), Seconds(t0, t1),
                    1e6 * Seconds(t0, t1) / (double(kRounds) * 100.0 * double(held.size())));
    else
        std::printf("cached: no record definitions in the resources yet, nothing to time\n");
    for (QvSoftObjDef* p : held)
        Drop(p);
    return 0;
}
