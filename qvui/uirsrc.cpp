/*
 * Wraps GDI fonts, brushes, pens and bitmaps in objects that own their handles, and keeps them in
 * tables searched by name. The font, brush and pen tables are filled from static lists when
 * constructed, while the bitmap table fills as names are asked for. An object whose handle could
 * not be made is still added after a message, so callers have to expect a null handle from a found
 * object. Handles handed out stay the property of their object and end with it. Font and bitmap
 * objects copy their names; brushes and pens keep the caller's pointer.
 */
#include "uirsrc.h"

#include <commdlg.h>

#include <cstring>

#include "qvcheck.h"
#include "qvmodsrv.h"
#include "qvmsgbox.h"
#include "qvservice.h"

// A null typeface ends the list. Negative heights are character heights without internal leading,
// as CreateFont defines them.
const FontListEntry StaticFontList[] = {
    {"icon_label", "arial", -11, 400},
    {"powerblock_label", "arial", -11, 400},
    {"status_line", "Helv", -10, 700},
    {"default_textnotes", "arial", -15, 400},
    {nullptr, nullptr, 0, 0},
};

// Colours are COLORREF values, blue in the high byte and red in the low one: 0xFFFFA5 is RGB(165,
// 255, 255). A null name ends the list.
const BrushListEntry StaticBrushList[] = {
    {"palette_background", 0xFFFFA5},
    {"selected_powerblock", 0x0000FF},
    {"normal_powerblock", 0x800000},
    {"unfinished_powerblock", 0xFF00FF},
    {"powerblock_background", 0xC0C0C0},
    {"powerblock_shadow", 0x808080},
    {"powerblock_highlight", 0xFFFFFF},
    {"powerblock_border", 0x000000},
    {"normal_gotoblock", 0x000000},
    {"selected_gotoblock", 0x0000FF},
    {"gotoblock_shadow", 0x808080},
    {"gotoblock_highlight", 0xFFFFFF},
    {"gotoblock_text_background", 0xC0FFFF},
    {"goto_line_block", 0x000000},
    {"goto_label_background", 0xCCCCFF},
    {"iconbox_background", 0xC0C0C0},
    {"status_background", 0xC0C0C0},
    {"status_highlight", 0xFFFFFF},
    {"status_shadow", 0x808080},
    {"status_divider", 0x000000},
    {"powerblock_breakpoint", 0x0000FF},
    {"powerblock_current", 0x008000},
    {"text_note", 0x000000},
    {nullptr, 0},
};

// Ends at the null name, as the brush list does; colours have the same byte order.
const PenListEntry StaticPenList[] = {
    {"powerblock_branch", PS_SOLID, 1, 0x000000},
    {"normal_goto", PS_SOLID, 1, 0x000000},
    {"selected_goto", PS_SOLID, 2, 0x0000FF},
    {"stub_goto", PS_SOLID, 1, 0xFF00FF},
    {"divider", PS_SOLID, 0, 0x000000},
    {"page_grid", PS_SOLID, 1, 0xC0C0C0},
    {"gray_frame", PS_SOLID, 1, 0xC0C0C0},
    {"pink_frame", PS_SOLID, 2, 0xFF00FF},
    {nullptr, 0, 0, 0},
};

namespace {

// Returns a new[] copy, which the owner frees with delete[]. Null becomes an empty string, so
// stored texts can be compared and printed without a null check.
char* CopyText(const char* text)
{
    if (!text)
        text = "";
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Make divides the width of this text by 52, the number of its letters; the two must change
// together.
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

// FontObject

FontObject::FontObject(const char* name, const char* typeface, int height, int weight, BOOL italic, HDC hDC)
{
    m_pszName = CopyText(name);
    // Smaller fonts cannot be read on the page.
    if (height > -8)
        height = -8;
    // The height is already limited here: -5 or 12 arrives as -8, and -10 as it is. Copies skip
    // this constructor and so are not limited again.
    Make(typeface, height, weight, italic, hDC);
}

// Creates a second handle from the LOGFONT of the first, so either font can be deleted without
// harm to the other.
FontObject::FontObject(const char* newName, const FontObject& existing)
{
    m_pszName = CopyText(newName);
    // Zeroed first because an existing font without a handle leaves the structure unfilled.
    LOGFONTA lf = {};
    ::GetObjectA(existing.m_hFont, sizeof lf, &lf);
    // Figures taken on a caller's DC may differ from the desktop's, so only desktop figures are
    // carried over; otherwise Make measures again.
    if (existing.m_hFont && existing.m_bDesktopMetrics) {
        // Measuring again on the desktop's DC would give the same figures:
        // selecting a font into a DC is what costs (a note pasted, a page
        // copied).
        m_pszTypeface = CopyText(lf.lfFaceName);
        // Create reads m_pszTypeface, so the name has to be set before this call.
        m_hFont = Create(lf.lfHeight, lf.lfWeight, lf.lfItalic);
        if (m_hFont) {
            m_nCharHeight = existing.m_nCharHeight;
            m_nAveCharWidth = existing.m_nAveCharWidth;
            m_nInternalLeading = existing.m_nInternalLeading;
            m_nWeight = existing.m_nWeight;
            m_bDesktopMetrics = true;
        }
    } else {
        Make(lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic, nullptr);
    }
    // Set for both branches: the first does not go through Make, and after the second this
    // restores the existing font's values, even where it had no handle to read them from.
    m_nHeight = existing.m_nHeight;
    m_bItalic = existing.m_bItalic;
}

// The one place where fonts are created, so a copy gets the same character set, precision and
// quality as its original. Width 0 lets GDI choose the width to suit the height.
HFONT FontObject::Create(int height, int weight, BOOL italic) const
{
    return ::CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_pszTypeface);
}

// Creates the font, then selects it into a DC to measure it. A DC passed in remains the caller's;
// with none, the desktop's is borrowed and released.
void FontObject::Make(const char* typeface, int height, int weight, BOOL italic, HDC hDC)
{
    m_pszTypeface = CopyText(typeface);
    m_hFont = Create(height, weight, italic);
    if (m_hFont) {
        HWND hDesktop = nullptr;
        HDC hMeasure = hDC;
        if (!hMeasure) {
            hDesktop = ::GetDesktopWindow();
            hMeasure = ::GetDC(hDesktop);
        }
        // The previous font is put back after measuring, since the DC must not keep a font that
        // this object will delete.
        HGDIOBJ old = ::SelectObject(hMeasure, m_hFont);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(hMeasure, &tm);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32A(hMeasure, kLetters, 52, &extent);
        ::SelectObject(hMeasure, old);
        if (!hDC)
            ::ReleaseDC(hDesktop, hMeasure);
        m_nCharHeight = tm.tmHeight - tm.tmInternalLeading;
        // An average over the letters, rounded down: a width of 380 gives 380 / 52 = 7.
        m_nAveCharWidth = (extent.cx & 0xFFFF) / 52;
        m_nInternalLeading = tm.tmInternalLeading;
        // The weight GDI actually realised, which may differ from the one asked for.
        m_nWeight = tm.tmWeight;
        m_bDesktopMetrics = !hDC;
    }
    // Height and slant record the request and are set even if no font could be created.
    m_nHeight = height;
    m_bItalic = static_cast<BYTE>(italic ? 1 : 0);
}

FontObject::~FontObject()
{
    if (m_hFont)
        ::DeleteObject(m_hFont);
    delete[] m_pszName;
    delete[] m_pszTypeface;
}

// BrushObject, PenObject

BrushObject::BrushObject(const char* name, COLORREF colour)
    : m_hBrush(::CreateSolidBrush(colour)), m_crColour(colour), m_pszName(name)
{
}

// The name is not freed: it is the caller's pointer and has to outlive the brush, as the static
// list's texts do.
BrushObject::~BrushObject()
{
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
}

PenObject::PenObject(const char* name, int style, int width, COLORREF colour)
    : m_hPen(::CreatePen(style, width, colour)), m_pszName(name)
{
}

// As with brushes, only the handle is owned, not the name.
PenObject::~PenObject()
{
    if (m_hPen)
        ::DeleteObject(m_hPen);
}

// BitmapObject

BitmapObject::BitmapObject(const char* name) : m_pszName(CopyText(name))
{
    // Empty slots are what the early returns below leave behind; GetScaled and the destructor both
    // recognise them by the null handle.
    std::memset(m_entries, 0, sizeof m_entries);
    QvModuleServices& services = QvServices::Get<QvModuleServices>();
    // The program's own module is searched first, so a bitmap there hides one of the same name in
    // the bitmap module.
    HBITMAP hBitmap = ::LoadBitmapA(services.GetInstance(), m_pszName);
    if (!hBitmap && services.GetQvbmpInstance())
        hBitmap = ::LoadBitmapA(services.GetQvbmpInstance(), m_pszName);
    if (!hBitmap) {
        UIMessageBox("Error loading bitmap %s", "Error!", MB_OK, m_pszName);
        return;
    }
    BITMAP bm;
    if (!::GetObjectA(hBitmap, sizeof bm, &bm)) {
        ::DeleteObject(hBitmap);
        UIMessageBox("Can not access bitmap for icon %s", "Error!", MB_ICONWARNING, m_pszName);
        return;
    }
    // Slot 0 holds the original for the object's whole life; the other slots hold scaled copies.
    m_entries[0] = {hBitmap, bm.bmWidth, bm.bmHeight};
}

BitmapObject::~BitmapObject()
{
    for (Entry& e : m_entries)
        if (e.hBitmap)
            ::DeleteObject(e.hBitmap);
    delete[] m_pszName;
}

// Returns the original or a cached copy of exactly this size, or makes one. The bitmap belongs to
// this object, and a copy is deleted once its slot is needed for another size, so callers should
// ask again rather than keep the handle.
HBITMAP BitmapObject::GetScaled(int width, int height)
{
    if (!m_entries[0].hBitmap)
        return nullptr;
    for (const Entry& e : m_entries)
        if (e.hBitmap && e.width == width && e.height == height)
            return e.hBitmap;
    // Runs through slots 1 to kEntries - 1 and round again, never reaching 0. With four slots for
    // copies, 3 leads to 4, and 4 % 4 + 1 leads back to 1.
    m_nLastSlot = m_nLastSlot % (kEntries - 1) + 1;
    Entry& slot = m_entries[m_nLastSlot];
    if (slot.hBitmap)
        ::DeleteObject(slot.hBitmap);
    // Cleared before the new copy is made, so a failure leaves an empty slot and not a deleted
    // handle.
    slot = {nullptr, 0, 0};

    HDC hSrc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = ::SelectObject(hSrc, m_entries[0].hBitmap);
    // Made compatible with hSrc while the original is selected there; a fresh memory DC would give
    // a monochrome bitmap.
    HBITMAP hCopy = ::CreateCompatibleBitmap(hSrc, width, height);
    if (hCopy) {
        HDC hDest = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldDest = ::SelectObject(hDest, hCopy);
        ::StretchBlt(hDest, 0, 0, width, height, hSrc, 0, 0, m_entries[0].width, m_entries[0].height, SRCCOPY);
        ::SelectObject(hDest, oldDest);
        ::DeleteDC(hDest);
        slot = {hCopy, width, height};
    }
    ::SelectObject(hSrc, oldSrc);
    ::DeleteDC(hSrc);
    return hCopy;
}

// The tables

Fonts::Fonts(const FontListEntry* list) : Array(5, 0, 5)
{
    for (; list->typeface; ++list) {
        FontObject* font = new FontObject(list->name, list->typeface, list->height, list->weight, FALSE);
        if (!font->GetFont())
            UIMessageBox("Unable to create font %s", "Error!", MB_ICONWARNING, list->name);
        add(*font);
    }
}

// The table takes over the font. With replace, the first font of the same name is removed and
// deleted, so pointers to it and its handle become invalid; further duplicates stay.
int Fonts::Add(FontObject* font, bool replace)
{
    QV_CHECK(font != 0);
    if (replace)
        if (FontObject* old = Find(font->GetName()))
            detach(*old, 1);
    return add(*font);
}

// Searches in table order with case and returns the first match or null; the table keeps the
// ownership.
FontObject* Fonts::Find(const char* name) const
{
    for (int i = lowerBound(); i < lowerBound() + getItemsInContainer(); ++i) {
        FontObject& font = static_cast<FontObject&>((*this)[i]);
        if (std::strcmp(font.GetName(), name) == 0)
            return &font;
    }
    return nullptr;
}

Brushes::Brushes(const BrushListEntry* list) : Array(10, 0, 5)
{
    // Stops at the null name; the objects keep pointing to the list's texts, so the list must
    // outlive the table.
    for (; list->name; ++list) {
        BrushObject* brush = new BrushObject(list->name, list->colour);
        if (!brush->GetBrush())
            UIMessageBox("Unable to create brush %s", "Error!", MB_ICONWARNING, list->name);
        add(*brush);
    }
}

BrushObject* Brushes::Find(const char* name) const
{
    for (int i = lowerBound(); i < lowerBound() + getItemsInContainer(); ++i) {
        BrushObject& brush = static_cast<BrushObject&>((*this)[i]);
        if (std::strcmp(brush.GetName(), name) == 0)
            return &brush;
    }
    return nullptr;
}

Pens::Pens(const PenListEntry* list) : Array(10, 0, 5)
{
    for (; list->name; ++list) {
        PenObject* pen = new PenObject(list->name, list->style, list->width, list->colour);
        if (!pen->GetPen())
            UIMessageBox("Unable to create pen %s", "Error!", MB_ICONWARNING, list->name);
        add(*pen);
    }
}

PenObject* Pens::Find(const char* name) const
{
    for (int i = lowerBound(); i < lowerBound() + getItemsInContainer(); ++i) {
        PenObject& pen = static_cast<PenObject&>((*this)[i]);
        if (std::strcmp(pen.GetName(), name) == 0)
            return &pen;
    }
    return nullptr;
}

Bitmaps::Bitmaps() : Array(20, 0, 5) {}

// Always returns an object. One whose load failed is stored too, so its error is shown once and
// later calls get the same object with a null bitmap.
BitmapObject* Bitmaps::Get(const char* name)
{
    if (BitmapObject* found = Find(name))
        return found;
    BitmapObject* bitmap = new BitmapObject(name);
    add(*bitmap);
    return bitmap;
}

BitmapObject* Bitmaps::Find(const char* name) const
{
    for (int i = lowerBound(); i < lowerBound() + getItemsInContainer(); ++i) {
        BitmapObject& bitmap = static_cast<BitmapObject&>((*this)[i]);
        if (std::strcmp(bitmap.GetName(), name) == 0)
            return &bitmap;
    }
    return nullptr;
}

// Returns a new font that the caller owns, or null if the dialog is cancelled or fails; the font
// passed in is left unchanged.
FontObject* ChooseFontObject(FontObject* font, HWND hWndOwner)
{
    QV_CHECK(font != 0);
    LOGFONTA lf = {};
    if (font->GetFont())
        ::GetObjectA(font->GetFont(), sizeof lf, &lf);
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hWndOwner;
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the current font; the choice comes back in the
    // same lf.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_SCRIPTSONLY | CF_FORCEFONTEXIST;
    if (!::ChooseFontA(&cf))
        return nullptr;
    // Goes through the limiting constructor, so a chosen height of -6 becomes -8.
    return new FontObject(font->GetName(), lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic);
}
