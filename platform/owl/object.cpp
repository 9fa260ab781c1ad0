// Object and Sortable: the defaults every container element shares.
#include <owl/object.h>

Object::~Object() = default;

bool Object::isSortable() const
{
    return false;
}

bool Object::isAssociation() const
{
    return false;
}

void Object::forEach(IterFuncType func, void* args)
{
    // An object counts as a container of one, itself, so the function is called once.
    func(*this, args);
}

Object* Object::firstThat(CondFuncType cond, void* args) const
{
    // The method is const but hands out a mutable pointer, hence the cast. With one object, the
    // first match and the last match are the same.
    return cond(*this, args) ? const_cast<Object*>(this) : nullptr;
}

Object* Object::lastThat(CondFuncType cond, void* args) const
{
    return cond(*this, args) ? const_cast<Object*>(this) : nullptr;
}

Sortable::~Sortable() = default;

bool Sortable::isSortable() const
{
    return true;
}
