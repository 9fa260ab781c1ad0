// The server link's interface for the session. Its QvTime (the broken-down
// lock time) has the name of the soft framework's time value, so the link's
// declarations live in namespace qvl here; the exports keep their C names.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace qvl {
#include "qvlink.h"
}  // namespace qvl

using qvl::QvAppListEntry;
using qvl::QvAppListRecord;
using qvl::QvArrayHandle;
using qvl::QvFileImport;
using qvl::QvGetDataFromFS;
using qvl::QvGetResPermDataFromFS;
using qvl::QvImportEntry;
using qvl::QvRegisterArray;
using qvl::QvReleaseArray;
using qvl::QvResPermEntry;
using qvl::QvResPermUsed;
using qvl::QvAppRecord;
using qvl::QvAppRequest;
using qvl::QvRecoveryRecord;
using qvl::QvFileClose;
using qvl::QvFileDelete;
using qvl::QvFileNew;
using qvl::QvFileOpen;
using qvl::QvFileOpenOnRecovery;
using qvl::QvFileProperties;
using qvl::QvFileSave;
using qvl::QvFileSaveAs;
using qvl::QvLanguageEntry;
using qvl::QvResPermListEntry;
using qvl::QvVolumeEntry;
using qvl::QvAttachView;
using qvl::QvDetachView;
using qvl::QvEncryptString;
using qvl::QvFilesToDisplay;
using qvl::QvFilesToPump;
using qvl::QvFreeAllocatedMemory;
using qvl::QvGetCustProf;
using qvl::QvGetServerVersion;
using qvl::QvGetUnusedID;
using qvl::QvInitFlowsmith;
using qvl::QvLanguagesToDisplay;
using qvl::QvResPermToDisplay;
using qvl::QvSetSystemName;
using qvl::QvTermFlowsmith;
using qvl::QvVolumeToDisplay;
