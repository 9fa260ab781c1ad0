// Ids of the launcher's strings that the connection uses.
#pragma once

#define IDS_DATA_KEY 1
#define IDS_ERROR_FORMAT 21210
#define IDS_NOT_CONNECTED 21211
