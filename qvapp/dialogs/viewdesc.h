// ViewDesc ("DIALOG_VIEWDESC"): the file chooser of the voice sentence
// editor. It lists the files of a prompt folder with the first line of each
// one's description, writes a description edited in it back to its file,
// and returns the file chosen with its description. The description files'
// helpers are shared with the editor.
#pragma once

#include <cstddef>
#include <string>

#include "dialogs/genform.h"

// What "Record/Listen" would do; not built.
constexpr const char PROMPT_RECORDING[] = "Recording and playing prompts";

// A file name with its extension (after the last ".") replaced.
std::string WithExtension(const std::string& name, const std::string& extension);
// At most limit bytes of a description file, up to a zero byte; false when
// it cannot be opened.
bool ReadDescriptionFile(const std::string& path, size_t limit, std::string* pText);
// Writes the text whole, its bytes as they are, so that it reads back the
// same; an empty text removes the file. False when it could not be written.
bool WriteDescriptionFile(const std::string& path, const std::string& text);
// Files written as text by older versions hold a line break of the edit as
// two carriage returns and a line feed: the first of such a pair becomes a
// blank.
std::string WithoutDoubleReturns(std::string text);

class ViewDesc : public TGenericForm {
public:
    // folder: no trailing "\". extension: the description files' (".DSC").
    // result: on OK the file's name, a tab and its description.
    ViewDesc(TWindow* parent, const char* name, const char* folder, const char* extension, char* result, int size);
    void SetupWindow() override;
    bool CanClose() override;

    void SelectionChanged();
    void TextLeft();
    void CmRecord();
    void CmNothing() {}

private:
    // The file name of a list line (up to the tab); empty for none.
    std::string LineName(int index) const;
    std::string DescriptionPath(const std::string& name) const;
    // The description of a file: at most limit characters; cut at the first
    // carriage return and 255 characters when firstLine.
    std::string ReadDescription(const std::string& name, bool firstLine) const;

    std::string m_Folder;
    std::string m_Extension;
    char* m_pResult;
    int m_nSize;

    DECLARE_RESPONSE_TABLE(ViewDesc);
};
