#include "qvservice.h"

#include <typeindex>
#include <unordered_map>

void*& QvServices::Slot(const std::type_info& type)
{
    // The process's registry: one slot per interface, made on first use.
    static std::unordered_map<std::type_index, void*> s_slots;
    return s_slots[std::type_index(type)];
}
