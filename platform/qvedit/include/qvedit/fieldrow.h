// A constant builder of field descriptors from the members a table states,
// so that a table reads one field per line.
#pragma once

#include <qvedit/verifyfield.h>

#include <cstdint>

namespace fieldrow {

// Builds VerifyField constants at compile time. The Field constructor sets the name, element,
// representation, type and offset and leaves the rest zero; each setter then returns a changed
// copy, so calls chain, and the conversion operator hands over the finished descriptor. Setters
// that write the same member replace each other's value, so there the last call counts. Type and
// Types make the masks that Accepts takes.
constexpr uint64_t Type(int t)
{
    // The 64-bit one lets t run from 0 to 63; a plain int could not reach type 34.
    return uint64_t{1} << t;
}

// Both ends are included: Types(1, 5) sets bits 1 to 5, which is 62. A first above last gives 0.
constexpr uint64_t Types(int first, int last)
{
    uint64_t mask = 0;
    for (int t = first; t <= last; ++t)
        mask |= Type(t);
    return mask;
}

class Field {
public:
    // UIElement, FieldRepresentation, ScalarType and FieldOffset.
    constexpr Field(const char* name, int ui, int rep, int type, int offset) : m_f()
    {
        // Copies at most 31 characters, so the zeroed last byte still ends a longer name, which is
        // cut.
        for (int i = 0; i < 31 && name[i] != '\0'; ++i)
            m_f.Name[i] = name[i];
        m_f.UIElement = static_cast<uint8_t>(ui);
        m_f.FieldRepresentation = static_cast<uint8_t>(rep);
        m_f.ScalarType = static_cast<int16_t>(type);
        m_f.FieldOffset = static_cast<int16_t>(offset);
    }

    // Implicit, so a chain can stand directly as an element of a VerifyField array.
    constexpr operator VerifyField() const { return m_f; }

    constexpr Field Accepts(uint64_t types) const
    {
        Field f = *this;
        // Type(34) leaves 0 here and puts 4 in Allowed2. A second Accepts replaces the mask, so
        // types are joined with | beforehand.
        f.m_f.Allowed1 = static_cast<uint32_t>(types);
        f.m_f.Allowed2 = static_cast<uint32_t>(types >> 32);
        return f;
    }
    constexpr Field InRange(double min, double max) const
    {
        Field f = *this;
        // Set along with the bounds, since bounds alone do not switch the test on.
        f.m_f.NeedItBeInRange = 1;
        f.m_f.MinValRange = min;
        f.m_f.MaxValRange = max;
        return f;
    }
    constexpr Field Format(int special) const
    {
        Field f = *this;
        f.m_f.SpecialRange = static_cast<uint8_t>(special);
        return f;
    }
    constexpr Field Size(int size) const
    {
        Field f = *this;
        f.m_f.StrSize = static_cast<int16_t>(size);
        return f;
    }
    // A reference or a constant of this type.
    constexpr Field OrConstant(int type) const
    {
        Field f = *this;
        // Overrides the representation and type given to the constructor.
        f.m_f.FieldRepresentation = 3;
        f.m_f.ScalarType = static_cast<int16_t>(type);
        return f;
    }
    constexpr Field AnyStructure() const
    {
        Field f = *this;
        f.m_f.AddStructs = -1;
        return f;
    }
    constexpr Field WholeArray() const
    {
        Field f = *this;
        f.m_f.WholeArray = 1;
        return f;
    }
    constexpr Field NoNewNames() const
    {
        Field f = *this;
        // Already the initial value, so this matters only after NewNameOk.
        f.m_f.CanFieldBeWrong = 0;
        return f;
    }
    constexpr Field MayBeBlank() const
    {
        Field f = *this;
        f.m_f.CanFieldBeBlank = 1;
        return f;
    }
    constexpr Field NewNameOk() const
    {
        Field f = *this;
        f.m_f.CanFieldBeWrong = 1;
        return f;
    }
    // A radio group's choice count, or an entry field's parameter set.
    constexpr Field Choices(int n) const
    {
        Field f = *this;
        f.m_f.NumRadioInArray = static_cast<int8_t>(n);
        return f;
    }
    // Shares its member with Choices, so a field can hold only one of the two.
    constexpr Field Set(int n) const { return Choices(n); }
    constexpr Field Base(int base) const
    {
        Field f = *this;
        f.m_f.RadioCheckBase = static_cast<uint8_t>(base);
        return f;
    }
    // An exit that may stay unconnected: no goto is generated for it.
    constexpr Field OptionalExit() const
    {
        Field f = *this;
        f.m_f.ControlPtr = 1;
        return f;
    }
    constexpr Field Exit(const char* label) const
    {
        Field f = *this;
        // Keeps the pointer, not a copy, so the label must outlive the table; string literals do.
        f.m_f.GotoStrs = label;
        return f;
    }
    constexpr Field Flags(int flags) const
    {
        Field f = *this;
        // Replaces the whole byte, so flags are passed summed: 17 is 16 plus 1.
        f.m_f.GotoNotOnIcon = static_cast<uint8_t>(flags);
        return f;
    }
    constexpr Field Default(const char* value) const
    {
        Field f = *this;
        f.m_f.InitValue = value;
        return f;
    }
    constexpr Field Names(const char* names) const
    {
        Field f = *this;
        f.m_f.RadioNames = names;
        return f;
    }

private:
    VerifyField m_f;
};

}  // namespace fieldrow
