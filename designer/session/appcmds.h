// What the file commands share: the string ids of the messages of Save As,
// Export, Undo Export, Properties, Delete and Locks (the texts are in
// designer/res), the program folder's files of a name and the recent
// entries.
#pragma once

#include <windows.h>

#define IDS_SELECT_TO_EDIT_PROPERTIES 8009
#define IDS_SELECT_TO_EXPORT 8011
#define IDS_SELECT_TO_UNDO_EXPORT 8013
#define IDS_SAVEAS_ONTO_OPEN 8024
#define IDS_EXPORT_INCOMPLETE 8025
#define IDS_ALREADY_EXPORTED 8026
#define IDS_NOT_EXPORTED 8027
#define IDS_DELETE_FAILED 8035
#define IDS_EXPORT_FAILED 8037
#define IDS_UNDO_EXPORT_FAILED 8038
#define IDS_DELETE_IN_USE 8043
#define IDS_DELETE_LOCKED_ELSEWHERE 8044
#define IDS_DELETE_OPEN_HERE 8045
#define IDS_SAVEAS_IMPORT_ONLY 8080
#define IDS_TARGET_LOCKED 8082
#define IDS_DELETE_IMPORTED 8083
#define IDS_DELETE_ASSIGNED 8084
#define IDS_UNDO_EXPORT_IMPORTED 8085
#define IDS_CONFIRM_DELETE 8112
#define IDS_UNDO_EXPORT_ASSIGNED 8117
#define IDS_UNSENDABLE_TEXT 8143

class QvUserApp;
class ShellServices;

// Whether any file "<name>.*" is in the program folder.
bool LocalFilesExist(const char* lpszName);
// The application's recent entry, "name|id|volume", onto the recent list.
void AddRecentEntry(ShellServices& rShell, QvUserApp& rApp);
