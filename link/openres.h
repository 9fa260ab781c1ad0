// Ids of the texts that the open of an application asks with.
#pragma once

#define IDS_OPEN_PREVIOUS_VERSION_LOCK 1001
#define IDS_OPEN_OWN_LOCK 1002
