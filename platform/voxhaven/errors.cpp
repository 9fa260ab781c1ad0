/*
 * Wraps error records in COM objects that a caller can walk, sets or clears the thread's COM error
 * information, and converts between BSTRs and strings. A collection copies the records it is
 * given, and Item copies one of them again into a new entry, so an entry does not depend on its
 * collection staying alive. Outgoing texts, both from the entries and in SetComError, are made by
 * NewBstr.
 */
#include "errors.h"

#include <new>

namespace vx {

namespace {

class ErrorEntry : public ComObject<IVxErrorEntry> {
public:
    explicit ErrorEntry(const ErrorRecord& r) : ComObject(IID_IVxErrorEntry), m_record(r) {}

    HRESULT STDMETHODCALLTYPE get_Code(long* p) override { return Get(p, m_record.code); }
    HRESULT STDMETHODCALLTYPE get_Level(long* p) override { return Get(p, m_record.level); }
    HRESULT STDMETHODCALLTYPE get_Attribute(BSTR* p) override { return Text(p, m_record.attribute); }
    HRESULT STDMETHODCALLTYPE get_Text1(BSTR* p) override { return Text(p, m_record.text1); }
    HRESULT STDMETHODCALLTYPE get_Text2(BSTR* p) override { return Text(p, m_record.text2); }
    VX_NOTIMPL(8)
    VX_NOTIMPL(10)
    VX_NOTIMPL(12)
    VX_NOTIMPL(14)

private:
    static HRESULT Get(long* p, long v) {
        if (!p)
            return E_POINTER;
        *p = v;
        return S_OK;
    }
    static HRESULT Text(BSTR* p, const std::string& v) {
        if (!p)
            return E_POINTER;
        *p = NewBstr(v);
        // An empty text still gives a BSTR of length zero, so null here means that memory ran out.
        return *p ? S_OK : E_OUTOFMEMORY;
    }
    ErrorRecord m_record;
};

class ErrorCollection : public ComObject<IVxErrorCollection> {
public:
    explicit ErrorCollection(const std::vector<ErrorRecord>& r) : ComObject(IID_IVxErrorCollection), m_records(r) {}

    HRESULT STDMETHODCALLTYPE get_Count(long* p) override {
        if (!p)
            return E_POINTER;
        *p = static_cast<long>(m_records.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long index, IVxErrorEntry** pp) override {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        // The index counts from 0: with three records 0 to 2 are accepted, while -1 and 3 are
        // refused with *pp already null.
        if (index < 0 || static_cast<size_t>(index) >= m_records.size())
            return E_INVALIDARG;
        *pp = new (std::nothrow) ErrorEntry(m_records[static_cast<size_t>(index)]);
        return *pp ? S_OK : E_OUTOFMEMORY;
    }
    VX_NOTIMPL(7)
    VX_NOTIMPL(8)
    VX_NOTIMPL(9)

private:
    std::vector<ErrorRecord> m_records;
};

}  // namespace

// Null when memory runs out.
IVxErrorCollection* NewErrorCollection(const std::vector<ErrorRecord>& records) {
    return new (std::nothrow) ErrorCollection(records);
}

// Works as far as it can and reports nothing: if the error object cannot be created, the thread
// keeps the information it had.
void SetComError(const IID& iid, const char* progId, const std::string& description) {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)))
        return;
    BSTR desc = NewBstr(description);
    BSTR source = NewBstr(progId);
    create->SetGUID(iid);
    create->SetDescription(desc);
    create->SetSource(source);
    // The setters copy their texts, so both BSTRs are still ours to free.
    SysFreeString(desc);
    SysFreeString(source);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        // The thread takes its own reference to the object, so ours is released right after.
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

void ClearComError() {
    SetErrorInfo(0, nullptr);
}

std::string Ansi(BSTR text) {
    // Returns early because WideCharToMultiByte treats a length of 0 as an error.
    if (!text || !*text)
        return std::string();
    // The first call only measures, the second converts. Since the length is passed explicitly, n
    // counts no terminator and the string gets no stray zero at its end. Characters that the ANSI
    // code page lacks are replaced, so the conversion can lose text; Wide keeps it.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)), nullptr, 0, nullptr,
                                      nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Wide(BSTR text) {
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// n counts UTF-16 units and can be smaller than ansi.size() under a multi-byte code page.
// SysAllocStringLen adds the terminator itself. The caller frees the result.
BSTR NewBstr(const std::string& ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (b && n > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), b, n);
    return b;
}

std::string Hr(HRESULT hr) {
    // "0x" and eight digits take 10 characters plus the terminator.
    char text[16];
    wsprintfA(text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

}  // namespace vx
