// The records of the server interface: every field of the application
// record at its place, and the arrays of recovery and list records reached
// through the array registry.
#include <cstddef>
#include <cstring>
#include <vector>

#include "arrayreg.h"
#include "linktest.h"
#include "qvlink.h"

namespace {

// The expected place of one record field, and a function that gives the field's real address in a
// record. The tests compare the two.
struct FieldPlace {
    const char* name;
    size_t offset;
    size_t size;
    void* (*field)(QvAppRecord&);
};

// The offset is written by hand while the size comes from the compiler, so a wrong size shows only
// against the separate size table. The lambda captures nothing and therefore converts to a plain
// function pointer.
#define QV_FIELD(member, offset) \
    {#member, offset, sizeof(QvAppRecord::member), [](QvAppRecord& r) -> void* { return &r.member; }}

// Entries stand in record order, and their positions pair them with the sizes in
// kAppRecordFieldSizes. A field added here needs its size at the same position there.
const FieldPlace kAppRecordFields[] = {
    QV_FIELD(customerId, 0),
    QV_FIELD(applicationId, 4),
    QV_FIELD(version, 8),
    QV_FIELD(mediaType, 12),
    QV_FIELD(description, 16),
    QV_FIELD(name, 272),
    QV_FIELD(spokenNameRecorded, 336),
    QV_FIELD(spokenName, 340),
    QV_FIELD(verfFaxNumber, 371),
    QV_FIELD(verfFaxNumberModifiable, 392),
    QV_FIELD(verfContact, 396),
    QV_FIELD(passwordNeeded, 428),
    QV_FIELD(password, 432),
    QV_FIELD(monitorThruDial, 440),
    QV_FIELD(expansionDigits, 444),
    QV_FIELD(enforceDial, 464),
    QV_FIELD(exported, 468),
    QV_FIELD(complete, 472),
    QV_FIELD(faxConfirmModifiable, 476),
    QV_FIELD(lockingPc, 480),
    QV_FIELD(lockingUser, 511),
    QV_FIELD(lockingTime, 552),
    QV_FIELD(volumeId, 588),
    QV_FIELD(previousVersion, 592),
    QV_FIELD(runFilePath, 596),
    QV_FIELD(rllFilePath, 697),
    QV_FIELD(misaFilePath, 798),
    QV_FIELD(visible, 900),
    QV_FIELD(modificationNumber, 904),
    QV_FIELD(edFilePath, 908),
};

// Expected sizes in bytes, written out independently of the declarations. Together with the
// offsets they show the gaps: name starts at 272 and takes 61 bytes, so it ends before 333, and
// the next field starts at 336.
const size_t kAppRecordFieldSizes[] = {4,  4,  4, 4,  256, 61, 4,  31, 21, 4, 31, 4, 8, 4,   17,
                                       4,  4,  4, 4,  31,  40, 36, 4,  4,  101, 101, 101, 4, 4, 108};

TEST(AppRecordTest, EveryFieldIsWrittenAndReadAtItsOffset)
{
    // The loop below steps through the size table with its own index, so unequal lengths would
    // pair wrong entries or read past the end.
    static_assert(sizeof(kAppRecordFields) / sizeof(kAppRecordFields[0]) ==
                      sizeof(kAppRecordFieldSizes) / sizeof(kAppRecordFieldSizes[0]),
                  "one size per field");
    size_t i = 0;
    for (const FieldPlace& f : kAppRecordFields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.size, kAppRecordFieldSizes[i++]);

        // Written through the field, the pattern stands at the offset and
        // nowhere else.
        QvAppRecord record;
        // The zero background makes stray bytes visible, because no pattern byte is zero.
        std::memset(&record, 0, sizeof(record));
        unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
        std::vector<unsigned char> pattern(f.size);
        // Values run from 0xA0 to 0xFE. The offset is part of the sum, so fields mostly begin
        // differently: for name, 272 % 95 is 82, which gives 0xF2 as its first byte.
        for (size_t b = 0; b < f.size; ++b)
            pattern[b] = static_cast<unsigned char>(0xA0 + (b * 7 + f.offset) % 0x5F);
        std::memcpy(f.field(record), pattern.data(), f.size);
        // The whole record is scanned, not just the field, to catch a write that lands outside it.
        // One report per field is enough, so the loop stops at the first wrong byte.
        for (size_t b = 0; b < sizeof(record); ++b) {
            bool inside = b >= f.offset && b < f.offset + f.size;
            if (bytes[b] != (inside ? pattern[b - f.offset] : 0)) {
                ADD_FAILURE() << "byte " << b;
                break;
            }
        }

        // Written at the offset, the field reads the pattern.
        std::memset(&record, 0, sizeof(record));
        // The opposite direction: the raw offset is written and the field is read, so both ways of
        // reaching the bytes must agree.
        std::memcpy(bytes + f.offset, pattern.data(), f.size);
        EXPECT_EQ(std::memcmp(f.field(record), pattern.data(), f.size), 0);
    }
}

TEST(AppRecordTest, FieldsCoverTheRecordExceptItsPadding)
{
    // Counts how often each byte is claimed. A final 0 is a gap nobody listed, and a 2 is an
    // overlap or a padding byte that a field already covers.
    std::vector<int> covered(sizeof(QvAppRecord), 0);
    for (const FieldPlace& f : kAppRecordFields)
        for (size_t b = f.offset; b < f.offset + f.size; ++b)
            ++covered[b];
    // Bytes left free by alignment after odd-sized text fields. For example, verfContact starts at
    // 396 with 31 bytes, so 427 is unused before the field at 428.
    const size_t padding[] = {333, 334, 335, 427, 461, 462, 463, 551, 899};
    for (size_t b : padding)
        covered[b] += 1;
    for (size_t b = 0; b < covered.size(); ++b)
        EXPECT_EQ(covered[b], 1) << "byte " << b;
}

TEST(AppRecordTest, RequestAndListRecordsHaveTheirPlaces)
{
    QvAppRequest request{};
    // Offsets are measured as distances between byte pointers within one object.
    unsigned char* r = reinterpret_cast<unsigned char*>(&request);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&request.applicationId) - r, 4);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(request.name) - r, 8);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&request.volumeId) - r, 432);

    QvRecoveryRecord recovery{};
    unsigned char* v = reinterpret_cast<unsigned char*>(&recovery);
    EXPECT_EQ(recovery.workingProfile - v, 1012);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&recovery.savedImports) - v, 2028);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&recovery.workingPermissions) - v, 2040);
    // The field holds a four-byte handle, not a pointer, so its size does not depend on the
    // pointer width of the build.
    EXPECT_EQ(sizeof(recovery.savedImports), 4u);

    QvAppListRecord list{};
    unsigned char* l = reinterpret_cast<unsigned char*>(&list);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&list.imports) - l, 8);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&list.permissions) - l, 12);
}

// Reads an imported-application array up to its end element.
std::vector<int32_t> ImportedIds(QvArrayHandle handle)
{
    std::vector<int32_t> ids;
    auto* entry = static_cast<const QvImportEntry*>(ResolveArray(handle));
    // A null pointer, as an unknown handle gives, yields an empty list. A zero in either id ends
    // the array, so an array without an end element would be read past its end.
    for (; entry != nullptr && entry->customerId != 0 && entry->applicationId != 0; ++entry)
        ids.push_back(entry->applicationId);
    return ids;
}

TEST(ArrayRegistryTest, RecoveryRecordsArraysAreReachedThroughTheirHandles)
{
    // Counts are compared with this starting value, so arrays registered elsewhere in the process
    // do not matter.
    const size_t before = RegisteredArrayCount();
    // The zero entry closes the list and is not part of the result.
    QvImportEntry saved[] = {{1, 301, 0}, {1, 302, 0}, {0, 0, 0}};
    QvImportEntry working[] = {{1, 303, 0}, {0, 0, 0}};
    QvResPermEntry permissions[] = {{1, 300, 0, 9, 2}, {0, 0, 0, 0, 0}};
    QvRecoveryRecord recovery{};
    recovery.savedImports = QvRegisterArray(saved);
    recovery.workingImports = QvRegisterArray(working);
    recovery.savedPermissions = QvRegisterArray(permissions);
    ASSERT_NE(recovery.savedImports, 0u);
    ASSERT_NE(recovery.workingImports, 0u);
    EXPECT_NE(recovery.savedImports, recovery.workingImports);
    EXPECT_EQ(RegisteredArrayCount(), before + 3);

    EXPECT_EQ(ImportedIds(recovery.savedImports), (std::vector<int32_t>{301, 302}));
    EXPECT_EQ(ImportedIds(recovery.workingImports), (std::vector<int32_t>{303}));
    auto* perm = static_cast<const QvResPermEntry*>(ResolveArray(recovery.savedPermissions));
    ASSERT_NE(perm, nullptr);
    EXPECT_EQ(perm->listId, 9);
    // This handle was never set and is still 0 from the initializer, which stands for no array.
    EXPECT_EQ(ResolveArray(recovery.workingPermissions), nullptr);

    QvReleaseArray(recovery.savedImports);
    QvReleaseArray(recovery.workingImports);
    QvReleaseArray(recovery.savedPermissions);
    EXPECT_EQ(RegisteredArrayCount(), before);
    // The record still holds the old number after the release; it now resolves to null and reads
    // as an empty list.
    EXPECT_EQ(ImportedIds(recovery.savedImports), std::vector<int32_t>{});
}

TEST(ArrayRegistryTest, ReleasedHandleIsNeverHandedOutAgain)
{
    QvImportEntry first[] = {{1, 5, 0}, {0, 0, 0}};
    QvImportEntry second[] = {{1, 6, 0}, {0, 0, 0}};
    QvArrayHandle a = QvRegisterArray(first);
    QvReleaseArray(a);
    QvArrayHandle b = QvRegisterArray(second);
    EXPECT_NE(a, b);
    // A record still holding the released handle reaches nothing, not the
    // next caller's array.
    EXPECT_EQ(ResolveArray(a), nullptr);
    // The very address that was registered comes back, not that of a copy, so the array must live
    // as long as its handle is used.
    EXPECT_EQ(ResolveArray(b), second);
    QvReleaseArray(b);
}

TEST(ArrayRegistryTest, NullArrayAndUnknownHandles)
{
    const size_t before = RegisteredArrayCount();
    // 0 is the answer for a null array, and resolving 0 gives null again, so callers can pass an
    // absent array through unchanged.
    EXPECT_EQ(QvRegisterArray(nullptr), 0u);
    EXPECT_EQ(ResolveArray(0), nullptr);
    EXPECT_EQ(ResolveArray(0xFFFFFFF0u), nullptr);
    // Releasing a handle that is not registered does nothing, as the count below confirms.
    QvReleaseArray(0);
    QvReleaseArray(0xFFFFFFF0u);
    EXPECT_EQ(RegisteredArrayCount(), before);
}

}  // namespace
