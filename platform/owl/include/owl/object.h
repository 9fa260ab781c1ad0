// Object and Sortable, the roots of the container library: everything that
// List, Array and Btree hold derives from Object, and Btree holds Sortables.
//
// Types chosen for this library:
//   - iteration functions are IterFuncType, void (*)(Object&, void*), and
//     conditions are CondFuncType, int (*)(const Object&, void*), each with
//     the caller's argument passed through untouched;
//   - a class id (isA) is an int, a hash value an unsigned int;
//   - printOn writes to a std::ostream (every module shares one C++ runtime).
#pragma once

#include <owl/defs.h>

#include <iosfwd>

class Object;

typedef void (*IterFuncType)(Object& object, void* args);
typedef int (*CondFuncType)(const Object& object, void* args);

class OWL_API Object {
public:
    // The virtual operations are declared in the slot order the object model
    // is described in: destructor, isA, nameOf, hashValue, isEqual,
    // isSortable, isAssociation, forEach, firstThat, lastThat, printOn.
    virtual ~Object();
    virtual int isA() const = 0;
    virtual const char* nameOf() const = 0;
    virtual unsigned hashValue() const = 0;
    virtual bool isEqual(const Object& test) const = 0;
    virtual bool isSortable() const;
    virtual bool isAssociation() const;
    // A single object is a container of one: these apply the function to the
    // object itself. firstThat and lastThat answer the object or null.
    virtual void forEach(IterFuncType func, void* args);
    virtual Object* firstThat(CondFuncType cond, void* args) const;
    virtual Object* lastThat(CondFuncType cond, void* args) const;
    virtual void printOn(std::ostream& os) const = 0;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

// An object with an order, as Btree needs it: isLessThan is a strict order,
// and two objects that are neither less than the other sort together.
class OWL_API Sortable : public Object {
public:
    ~Sortable() override;
    bool isSortable() const override;
    virtual bool isLessThan(const Object& test) const = 0;

protected:
    Sortable() = default;
    Sortable(const Sortable&) = default;
    Sortable& operator=(const Sortable&) = default;
};
