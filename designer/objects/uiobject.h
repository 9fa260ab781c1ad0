// The roots of the designer's object tree: anything drawn (UIObject), and
// anything that belongs to a program (ProgramObject) with its owner and its
// lazily given id.
#pragma once

#include <owl/list.h>
#include <owl/object.h>

#include <iosfwd>

class CString;

// The class codes (isA); the older binary design file tags its records with
// the same numbers.
enum {
    ID_PROGRAM = 356,
    ID_PAGE = 357,
    ID_POWERBLOCK = 358,
    ID_GOTO = 359,
    ID_SEGMENT = 360,
    ID_GROUPICON = 361,
    ID_POWERBLOCKICON = 362,
    ID_GOTOBLOCK = 363,
    ID_TEXTNOTE = 368,
};

class Program;
class Page;
struct DesignFileState;

class UIObject : public Object {
public:
    ~UIObject() override;
    const char* nameOf() const override;
    unsigned hashValue() const override;
    bool isEqual(const Object& test) const override;
    void printOn(std::ostream& os) const override;
    virtual bool isSelectable() const;
    virtual bool isMovable() const;
    virtual bool isShown() const;
    virtual bool isProgramObject() const;

    // The display objects attached to this object; the list never deletes them.
    List& GetDisplays() { return m_displays; }

protected:
    UIObject();
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

private:
    List m_displays;
};

class ProgramObject : public UIObject {
public:
    bool isProgramObject() const override;
    virtual Program* getProgram() const = 0;
    virtual Page* getPage() const = 0;

    // The id, taken from the program's counter on first request.
    long GetID();
    void SetID(long id) { m_id = id; }
    // The id without giving one: 0 none yet, -1 destruction has begun.
    long PeekID() const { return m_id; }
    ProgramObject* GetOwner() const { return m_pOwner; }
    void SetOwner(ProgramObject* pOwner) { m_pOwner = pOwner; }
    void SetModified();
    // Stores a text the user edits (a comment); a change marks the program
    // modified, so that it is not lost without the save question.
    void SetEditedText(CString& text, const char* pText);

    // The object's record of the design file: writeRecord writes one line
    // (1 go on, 0 stop the save); readRecord reads one line into an empty
    // object (2 the section's end line, 1 read and bound or refused and
    // continued, 0 stop the load); readBinary reads the record of the older
    // binary layout (1 read, 0 stop). These do nothing and answer 0.
    virtual int writeRecord(DesignFileState& state);
    virtual int readRecord(DesignFileState& state);
    virtual int readBinary(DesignFileState& state);

protected:
    explicit ProgramObject(ProgramObject* pOwner) : m_pOwner(pOwner) {}

private:
    ProgramObject* m_pOwner;
    long m_id = 0;
};

// A walk over a List of the object tree, newest element first.
template <class T, class F>
void ForEachIn(const List& list, F&& f)
{
    for (ListIterator it(list); it;)
        f(static_cast<T&>(it++));
}
