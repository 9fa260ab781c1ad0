// The two older forms a design file may have: the older binary layout, and
// a file that holds only a model part.
#pragma once

class FileBuffer;
struct DesignFileState;

// Reads the file from its start as one of the older forms into the state's
// program; false when the load fails, with silent set when the reason was
// already shown.
bool ReadOlderDesignFile(DesignFileState& state, FileBuffer& file, bool& silent);
