// The roots of the designer's object tree.
#include "objects/uiobject.h"

#include <cstring>

#include "objects/program.h"

// Gives the object tree its default answers: objects compare by identity and are selectable,
// movable and shown. ProgramObject adds an id and a modified mark, both reached through
// getProgram(). The display list does not own its elements.
UIObject::UIObject()
{
    m_displays.ownsElements(false);
}

UIObject::~UIObject() = default;

const char* UIObject::nameOf() const
{
    return "ZELOBJECT";
}

unsigned UIObject::hashValue() const
{
    return 0;
}

bool UIObject::isEqual(const Object& test) const
{
    return this == &test;
}

void UIObject::printOn(std::ostream&) const {}

bool UIObject::isSelectable() const
{
    return true;
}

bool UIObject::isMovable() const
{
    return true;
}

bool UIObject::isShown() const
{
    return true;
}

bool UIObject::isProgramObject() const
{
    return false;
}

bool ProgramObject::isProgramObject() const
{
    return true;
}

long ProgramObject::GetID()
{
    // 0 means no id yet; one given by SetID, even -1, is returned without drawing from the
    // counter.
    if (m_id == 0) {
        Program* pProgram = getProgram();
        // A program counts in its own counter, like every object it holds.
        m_id = pProgram->NextID();
    }
    return m_id;
}

void ProgramObject::SetModified()
{
    // An object outside a program, such as a note without a page, has nothing to mark.
    if (Program* pProgram = getProgram())
        pProgram->SetModified();
}

void ProgramObject::SetEditedText(CString& text, const char* pText)
{
    const char* pNew = pText != nullptr ? pText : "";
    // Null over an empty text counts as no change and leaves the program unmarked.
    if (std::strcmp(text, pNew) == 0)
        return;
    text = pNew;
    SetModified();
}

int ProgramObject::writeRecord(DesignFileState&)
{
    return 0;
}

int ProgramObject::readRecord(DesignFileState&)
{
    return 0;
}

int ProgramObject::readBinary(DesignFileState&)
{
    return 0;
}
