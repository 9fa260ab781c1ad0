// A canvas's display layers and its selection.
#pragma once

#include <owl/list.h>

#include "canvas/dispobj.h"
#include "objects/goto.h"

class ObjectChild;
class UIObject;

// Up to six layer arrays, each in the order its displays were added. The
// canvas owns the displays: flushing deletes them.
class DisplayList {
public:
    explicit DisplayList(int layerCount);
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;

    int GetCount() const { return m_count; }
    InsertArray& Layer(int layer) const { return *m_layers[layer]; }
    void Flush();

private:
    InsertArray* m_layers[DISPLAY_LAYERS] = {};
    int m_count;
};

// A canvas's selection of UI objects, the object selected last at the head.
// Adding or taking out an object redraws it in the owner canvas; the list
// never owns the objects.
class SelectedList : public List {
public:
    explicit SelectedList(ObjectChild* pOwner);
    void add(Object& object) override;
    void detach(Object& object, int del = -1) override;
    void flush(int del = -1) override;
    // As flush, without the redraws when quiet.
    void FlushQuietly(int del, bool quiet);
    UIObject* Head() const;

private:
    ObjectChild* m_pOwner;  // not owned
};
