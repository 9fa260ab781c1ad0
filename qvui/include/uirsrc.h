// The designer's drawing vocabulary: named fonts, solid brushes, pens and
// palette bitmaps, looked up by name (case-sensitive, first match). Each
// table owns its objects and deletes them, with their GDI handles, with
// itself.
#pragma once

#include <windows.h>

#include <owl/array.h>
#include <owl/object.h>

// Static lists; each ends with an empty entry (no typeface, no name).
struct FontListEntry {
    const char* name;
    const char* typeface;
    int height;
    int weight;
};
struct BrushListEntry {
    const char* name;
    COLORREF colour;
};
struct PenListEntry {
    const char* name;
    int style;
    int width;
    COLORREF colour;
};
extern const FontListEntry StaticFontList[];
extern const BrushListEntry StaticBrushList[];
extern const PenListEntry StaticPenList[];

// The container library's identity queries, answered alike by the four
// classes: no class id, hash 0, equal only to itself, nothing to print.
class UIResourceObject : public Object {
public:
    int isA() const override { return 0; }
    unsigned hashValue() const override { return 0; }
    bool isEqual(const Object& test) const override { return &test == this; }
    void printOn(std::ostream&) const override {}
};

class FontObject : public UIResourceObject {
public:
    // A height above -8 becomes -8. Measured on the DC, or on the desktop's
    // without one.
    FontObject(const char* name, const char* typeface, int height, int weight, BOOL italic, HDC hDC = nullptr);
    // The existing font under a new name, with a handle of its own; measured
    // again unless the existing was measured on the desktop's DC, whose
    // figures it takes.
    FontObject(const char* newName, const FontObject& existing);
    ~FontObject() override;
    FontObject(const FontObject&) = delete;
    FontObject& operator=(const FontObject&) = delete;

    const char* nameOf() const override { return "FontObject"; }

    const char* GetName() const { return m_pszName; }
    HFONT GetFont() const { return m_hFont; }
    const char* GetTypeface() const { return m_pszTypeface; }
    int GetCharHeight() const { return m_nCharHeight; }
    int GetAveCharWidth() const { return m_nAveCharWidth; }
    int GetInternalLeading() const { return m_nInternalLeading; }
    int GetWeight() const { return m_nWeight; }
    int GetHeight() const { return m_nHeight; }
    BOOL IsItalic() const { return m_bItalic; }

private:
    void Make(const char* typeface, int height, int weight, BOOL italic, HDC hDC);
    // A new handle of the typeface.
    HFONT Create(int height, int weight, BOOL italic) const;

    char* m_pszName = nullptr;
    HFONT m_hFont = nullptr;
    char* m_pszTypeface = nullptr;
    int m_nCharHeight = 0;     // tmHeight - tmInternalLeading
    int m_nAveCharWidth = 0;   // of the 52 letters A-Z, a-z
    int m_nInternalLeading = 0;
    int m_nWeight = 0;
    int m_nHeight = 0;         // as asked, after the clamp
    BYTE m_bItalic = 0;
    bool m_bDesktopMetrics = false;  // measured on the desktop's DC
};

class BrushObject : public UIResourceObject {
public:
    // The name is the static list's text, not copied.
    BrushObject(const char* name, COLORREF colour);
    ~BrushObject() override;
    BrushObject(const BrushObject&) = delete;
    BrushObject& operator=(const BrushObject&) = delete;

    const char* nameOf() const override { return "BrushObject"; }
    const char* GetName() const { return m_pszName; }
    HBRUSH GetBrush() const { return m_hBrush; }
    COLORREF GetColour() const { return m_crColour; }

private:
    HBRUSH m_hBrush;
    COLORREF m_crColour;
    const char* m_pszName;
};

class PenObject : public UIResourceObject {
public:
    PenObject(const char* name, int style, int width, COLORREF colour);
    ~PenObject() override;
    PenObject(const PenObject&) = delete;
    PenObject& operator=(const PenObject&) = delete;

    const char* nameOf() const override { return "PenObject"; }
    const char* GetName() const { return m_pszName; }
    HPEN GetPen() const { return m_hPen; }

private:
    HPEN m_hPen;
    const char* m_pszName;
};

class BitmapObject : public UIResourceObject {
public:
    static constexpr int kEntries = 5;

    // Loads the bitmap of that name from the designer's module, else from
    // the bitmap module; says so when neither has it.
    explicit BitmapObject(const char* name);
    ~BitmapObject() override;
    BitmapObject(const BitmapObject&) = delete;
    BitmapObject& operator=(const BitmapObject&) = delete;

    const char* nameOf() const override { return "BitmapObject"; }
    const char* GetName() const { return m_pszName; }
    // The loaded bitmap, null when it could not be loaded.
    HBITMAP GetBitmap() const { return m_entries[0].hBitmap; }
    // A bitmap of that size: the loaded one or a cached copy; a new copy
    // replaces the oldest of four. Null when nothing was loaded.
    HBITMAP GetScaled(int width, int height);

private:
    struct Entry {
        HBITMAP hBitmap;
        int width;
        int height;
    };
    char* m_pszName;
    Entry m_entries[kEntries];
    int m_nLastSlot = 0;
};

class Fonts : public Array {
public:
    explicit Fonts(const FontListEntry* list);
    // With replace, a font of the same name leaves the table first.
    int Add(FontObject* font, bool replace);
    FontObject* Find(const char* name) const;
};

class Brushes : public Array {
public:
    explicit Brushes(const BrushListEntry* list);
    BrushObject* Find(const char* name) const;
};

class Pens : public Array {
public:
    explicit Pens(const PenListEntry* list);
    PenObject* Find(const char* name) const;
};

class Bitmaps : public Array {
public:
    Bitmaps();
    // Loaded and added on the first request, also when it fails to load, so
    // that the failure is told once per name.
    BitmapObject* Get(const char* name);
    BitmapObject* Find(const char* name) const;
};

// The font dialog started from the font (whose name the new one takes);
// null when cancelled.
FontObject* ChooseFontObject(FontObject* font, HWND hWndOwner);
