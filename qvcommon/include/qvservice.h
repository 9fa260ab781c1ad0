// QvServices: the registry of what the layers below the designer (this
// foundation, qvplt, qvui, qvsdo) ask of the designer's application. Each
// layer declares the small interface it calls (module, frame, records,
// dialogs, lists, items, block records); the application implements them
// and registers each once at start-up; test programs register scripted
// ones. The designer's own folders never ask it: they are given a table of
// their own. One registry per module, keyed by the interface's type.
#pragma once

#include <typeinfo>

#include "qvcheck.h"

class QvServices {
public:
    // Registers the implementation of the interface; null takes it back.
    // The caller keeps ownership.
    template <class Service>
    static void Set(Service* pService)
    {
        Slot(typeid(Service)) = pService;
    }
    // Registers one object for each of the interfaces it implements.
    template <class... Services, class Impl>
    static void SetAll(Impl* pImpl)
    {
        (Set<Services>(pImpl), ...);
    }
    // The registered implementation; asking for one never registered is a
    // programming error.
    template <class Service>
    static Service& Get()
    {
        Service* pService = Find<Service>();
        QV_CHECK(pService!=nullptr);
        return *pService;
    }
    // The registered implementation, null when there is none.
    template <class Service>
    static Service* Find()
    {
        return static_cast<Service*>(Slot(typeid(Service)));
    }

private:
    static void*& Slot(const std::type_info& type);
};
