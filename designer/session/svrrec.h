// QvServerRec: the record 22803 of what the server offers every
// application: its applications, the 17 system prompts, the
// restriction/permission lists, the languages and the volumes. Each list
// records whether its fetch succeeded.
#pragma once

#include <windows.h>

#include "records/qvsoftrec.h"

enum {
    SR_APPLICATIONS = 25350,
    SR_PROMPTS = 25351,
    SR_RESPERM_LISTS = 25352,
    SR_LANGUAGES = 25353,
    SR_VOLUMES = 25287,
};

class QvServerRec : public QvSoftRecDataLink {
public:
    // Fetches the prompts, lists, languages and volumes; the filter (-1 all)
    // decides which failures are told and is the application list's mode.
    explicit QvServerRec(int nFilter);
    ~QvServerRec() override;

    void PrepareField(WORD) override {}
    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override { return 1; }
    int CommitRemove() override { return 1; }

    // The application list from QvFilesToDisplay with the filter as mode,
    // leaving out the application of the ID (0: none).
    void FillApplications(long nExcludedId);
    // The applications of QvFilesToPump inserted from the position on.
    void FillApplicationsFrom(int nPosition);
    // The index of the list or language, -1 when there is none.
    int FindResPermList(long nListId);
    int FindLanguage(long nLocalLanguageId);

    int GetFilter() const { return m_nFilter; }
    // Whether each fetch succeeded.
    bool HasApplications() const { return m_bApplications; }
    bool HasResPermLists() const { return m_bResPermLists; }
    bool HasLanguages() const { return m_bLanguages; }
    bool HasVolumes() const { return m_bVolumes; }

    QvObArray& Array(WORD wFieldId);

private:
    void Fill(int nPosition, bool bPump, long nExcludedId);

    int m_nFilter;
    QvObArray m_applications;
    QvObArray m_prompts;
    QvObArray m_lists;
    QvObArray m_languages;
    QvObArray m_volumes;
    bool m_bApplications = false;
    bool m_bResPermLists = false;
    bool m_bLanguages = false;
    bool m_bVolumes = false;
};

// The pending adds, edits and removals of a record list into the records
// themselves, each through its own commit; the number refused.
int CommitRecordList(class QvRecArray& rList);

// The session's message box through the module's fault handler: the text of
// the id with %1.. inserts, a severity and a button set; the answer.
int SessionMessage(UINT nId, int nSeverity, int nButtons, const char* lpszInsert = nullptr,
                   const char* lpszInsert2 = nullptr, const char* lpszInsert3 = nullptr);

// The messages of the server's space codes 62-64, 0 for any other code.
UINT SpaceMessage(int nResult);

// Deletes the records an array owns and empties it.
void DeleteRecords(QvObArray& rArray);
