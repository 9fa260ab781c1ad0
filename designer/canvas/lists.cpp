// The display layers and the selection of a canvas.
#include "canvas/lists.h"

#include "canvas/objchild.h"
#include "canvas/updcodes.h"
#include "objects/uiobject.h"

// ---- DisplayList ----

DisplayList::DisplayList(int layerCount) : m_count(layerCount < DISPLAY_LAYERS ? layerCount : DISPLAY_LAYERS)
{
    for (int i = 0; i < m_count; ++i) {
        m_layers[i] = new InsertArray(50, 0, 50);
        // The arrays do not own their displays, so RemoveDisplay can detach one and still use it
        // before deleting it.
        m_layers[i]->ownsElements(false);
    }
}

DisplayList::~DisplayList()
{
    // The displays must go first, while the arrays that reach them still exist.
    Flush();
    for (int i = 0; i < m_count; ++i)
        delete m_layers[i];
}

void DisplayList::Flush()
{
    for (int i = 0; i < m_count; ++i) {
        InsertArray& layer = *m_layers[i];
        // Taking the last element each time leaves the indexes of the others unchanged.
        while (layer.Count() > 0)
            layer.destroy(layer.Count() - 1);
    }
}

// ---- SelectedList ----

SelectedList::SelectedList(ObjectChild* pOwner) : m_pOwner(pOwner)
{
    ownsElements(false);
}

void SelectedList::add(Object& object)
{
    List::add(object);
    if (m_pOwner != nullptr)
        m_pOwner->UpdateObject(static_cast<UIObject*>(&object), UPDATE_REDRAW, 0);
}

void SelectedList::detach(Object& object, int del)
{
    List::detach(object, del);
    if (m_pOwner != nullptr)
        m_pOwner->UpdateObject(static_cast<UIObject*>(&object), UPDATE_REDRAW, 0);
}

void SelectedList::flush(int del)
{
    FlushQuietly(del, false);
}

void SelectedList::FlushQuietly(int del, bool quiet)
{
    // The head is read afresh on each pass because detaching changes it. The qualified
    // List::detach passes by this class's own detach and its redraw, so quiet can hold. With a del
    // of 1 no redraw is asked for, as it would use an object that may be gone.
    while (Object* pHead = peekHead()) {
        List::detach(*pHead, del);
        if (!quiet && m_pOwner != nullptr && del != 1)
            m_pOwner->UpdateObject(static_cast<UIObject*>(pHead), UPDATE_REDRAW, 0);
    }
}

UIObject* SelectedList::Head() const
{
    return static_cast<UIObject*>(peekHead());
}
