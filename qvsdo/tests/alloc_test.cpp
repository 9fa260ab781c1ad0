// Loading walked through its allocations: every failing allocation of the
// framework raises QvXMem, and the cache is left as it was; a record's life
// walked through its allocations leaves nothing behind.
#include <gtest/gtest.h>
#include <qvtest/appservices.h>

#include <cstdlib>
#include <new>

#include <windows.h>

#include "definitions/qvsdodef.h"
#include "definitions/qvsoftobj.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "qvx.h"
#include "sdtestid.h"

namespace {

// 0: no allocation fails; n: the nth allocation from now fails.
int g_nFailAt = 0;
// Blocks given out and not yet freed.
long g_nLive = 0;

}  // namespace

void* operator new(std::size_t n)
{
    if (g_nFailAt > 0 && --g_nFailAt == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) {
        ++g_nLive;
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p != nullptr)
        --g_nLive;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    if (p != nullptr)
        --g_nLive;
    std::free(p);
}

namespace {

using ProgramServices = qvtest::ScriptedServices;

TEST(QvSoftDefAllocTest, EveryFailingAllocationRaisesOutOfMemoryAndCachesNothing)
{
    ProgramServices services;
    services.Register();
    const int nBefore = QvSoftRecDef::GetCache().GetCount();
    const struct {
        const char* name;
        QvSoftObjDef* (*load)();
    } kinds[] = {
        {"record", [] { return static_cast<QvSoftObjDef*>(QvSoftRecDef::GetDef(SDT_CONDREC)); }},
        {"dialog", [] { return static_cast<QvSoftObjDef*>(QvSoftDlgDef::LoadDef(SDT_DLGDEF)); }},
        {"property sheet", [] { return static_cast<QvSoftObjDef*>(QvSoftPropSheetDef::LoadDef(SDT_SHEETDEF)); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        int nFailures = 0;
        for (int n = 1; n < 1000; ++n) {
            QvSoftObjDef* pDef = nullptr;
            bool bOutOfMemory = false;
            g_nFailAt = n;
            try {
                pDef = k.load();
            } catch (const QvXMem&) {
                bOutOfMemory = true;
            } catch (...) {
                g_nFailAt = 0;
                ADD_FAILURE() << "allocation " << n << " raised something else";
                break;
            }
            g_nFailAt = 0;
            if (!bOutOfMemory) {
                ASSERT_NE(pDef, nullptr);
                if (pDef->Release() == 0)
                    delete pDef;
                break;
            }
            ++nFailures;
            ASSERT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore) << "allocation " << n;
        }
        EXPECT_GT(nFailures, 3);
    }
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore);
    services.Unregister();
}

// Every owner of a record's life: the field cache and its views, the memory
// cells, a record-set layer with an added row, and the verification walk.
void LiveARecord()
{
    QvSoftRecMem rec(SDT_DUMPREC);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(42);
    QvFieldValue(SDT_F_INT16, &rec).AsText();
    QvFieldValue(SDT_F_TEXT, &rec).AssignText("text");
    rec.VerifyAndApply();
    QvRecArray layer(&QvFieldValue(SDT_F_RECSET, &rec).AsRecArray());
    layer.Add(QvSoftRec::CreateRecord(SDT_CURSOR, FALSE));
    QvFieldValue(SDT_F_BOOL, layer.GetAt(0)).AssignInt32(1);
    layer.GetAt(0)->Verify(TRUE);
}

TEST(QvSoftOwnersAllocTest, AFailingAllocationAnywhereInARecordsLifeLeavesNothingBehind)
{
    ProgramServices services;
    services.Register();
    // Once through, so that the definition cache has its room.
    LiveARecord();
    int nFailures = 0;
    for (int n = 1; n < 1000; ++n) {
        bool bOutOfMemory = false;
        const long nBefore = g_nLive;
        g_nFailAt = n;
        try {
            LiveARecord();
        } catch (const QvXMem&) {
            bOutOfMemory = true;
        } catch (const std::bad_alloc&) {
            bOutOfMemory = true;
        }
        g_nFailAt = 0;
        ASSERT_EQ(g_nLive, nBefore) << "allocation " << n;
        if (!bOutOfMemory)
            break;
        ++nFailures;
    }
    EXPECT_GT(nFailures, 20);
    services.Unregister();
}

}  // namespace
