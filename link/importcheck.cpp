// Links against qvlink's import library the way the model library and the
// designer do, so that both builds prove every export can be imported by
// name. It is built, never run.
#include "qvlink.h"

// The results are ORed together so that the calls are real references which the linker has to
// resolve by name. The arguments only need to match the declared types; their values carry no
// meaning here.
int main()
{
    unsigned char encrypted[8] = {};
    int32_t id = 0;
    int16_t length = 0;
    char version[34] = {};
    QvAppListEntry* apps = nullptr;
    QvLanguageEntry* languages = nullptr;
    QvResPermListEntry* lists = nullptr;
    QvVolumeEntry* volumes = nullptr;
    int result = QvSetSystemName("") | QvInitFlowsmith(0, 1, 0, "", nullptr, 0, "", 0, 0, "", "", 636, 0);
    result |= QvFilesToDisplay(&apps, 1, 1, 0) | QvFilesToPump(&apps) | QvLanguagesToDisplay(&languages) |
              QvResPermToDisplay(&lists) | QvVolumeToDisplay(&volumes) | QvGetCustProf(0, &length) |
              QvGetServerVersion(0, nullptr, version) | QvGetUnusedID(&id) | QvAttachView(nullptr) |
              QvDetachView(nullptr) | QvAboutDlg() | QvEncryptString("", encrypted);
    QvAppRequest request = {};
    QvAppRecord record = {};
    QvRecoveryRecord recovery = {};
    QvImportEntry imports[1] = {};
    QvResPermEntry permissions[1] = {};
    // The members are filled by position, so the order has to follow the declaration of the
    // struct. The arrays are passed as what QvRegisterArray returns for them.
    QvAppListRecord list = {1, 1, QvRegisterArray(imports), QvRegisterArray(permissions)};
    result |= QvFileOpen(&request, &record) | QvFileOpenOnRecovery(&recovery) | QvFileImport(&list) |
              QvGetDataFromFS(&list) | QvResPermUsed(1, 1, &list) | QvGetResPermDataFromFS(1, 1, permissions) |
              QvFileProperties(&record) | QvFileClose(1, 1);
    QvItemRecord item = {};
    result |= QvManipulateItem(1, 1, 21, &item) | QvRecordVoiceItem(1, 1, &item) | QvImportVoiceItem(1, 1, &item, "") |
              QvImportFaxItem(1, 1, &item, "") | QvCutCopyPasteItem(0, 1, 1, &item, 1, 2, &item);
    result |= QvFileNew(&request, &record) | QvFileSave(1, 1, 0, 11, &record) |
              QvFileSaveAs(1, 1, 0, 1, 2, "", 1, 0, &record) | QvFileDelete(1, 2, "", 0);
    // The arrays are locals of main, so what was registered for them is released before it
    // returns, after the last call that takes the list.
    QvReleaseArray(list.imports);
    QvReleaseArray(list.permissions);
    // The closing calls stand last, behind the calls that need an initialized library.
    result |= QvFreeAllocatedMemory(apps) | QvTermFlowsmith();
    return result;
}
