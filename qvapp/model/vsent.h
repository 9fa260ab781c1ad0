// Voice sentences in memory: the value of a voice-sentence symbol (type 35)
// is its first component; each component has its own list of items and an
// optional comment. Links between the records are handles of this module, so
// that both records keep their byte layout in every build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/symbol.h"

class TProgram;

enum {
    VOICE_TEXT_SIZE = 128,        // a path or item text: 127 characters and the terminator
    VOICE_COMMENT_LIMIT = 511,    // characters of a comment that a search looks at
};

#pragma pack(push, 1)

// A number or a variable, as an item's offset and length are given.
union VoiceNumberOrRef {
    int32_t Number;
    SymbolRef Ref;
};

// A text or a reference, as a component's path and an item are given.
union VoiceTextOrRef {
    char Text[VOICE_TEXT_SIZE];
    SymbolRef Ref;
};

// One item of a component (174 bytes, zero-filled when made).
struct VoiceItem {
    int16_t ItemVar;  // 1: Item.Ref names a variable; 0: Item.Text
    VoiceTextOrRef Item;
    int16_t OffVar;   // 1: the offset is a variable
    VoiceNumberOrRef Off;
    int16_t LenVar;   // 1: the length is a variable
    VoiceNumberOrRef Len;
    ZelHandleType Next;  // the next item of the component, 0 for the last
};

// One component of a sentence (146 bytes, zero-filled when made).
struct VoiceComponent {
    int16_t Type;     // component type number (FileVoice 0 ... FullFileVoice 32)
    int16_t PathVar;  // 1: Path.Ref names a string variable; 0: Path.Text
    VoiceTextOrRef Path;
    ZelHandleType Next;       // the next component, 0 for the last
    ZelHandleType FirstItem;  // the first item, 0 for none
    ZelHandleType Comment;    // the comment text (owned), 0 for none
    int16_t Media;            // media number: 0 voice, 3 fax
};

#pragma pack(pop)

static_assert(sizeof(VoiceNumberOrRef) == 18, "a number or a reference takes 18 bytes");
static_assert(sizeof(VoiceItem) == 174, "a voice item is 174 bytes");
static_assert(offsetof(VoiceItem, Off) == 132, "offset after the item and its flag");
static_assert(offsetof(VoiceItem, Next) == 170, "next item last");
static_assert(sizeof(VoiceComponent) == 146, "a voice component is 146 bytes");
static_assert(offsetof(VoiceComponent, Next) == 132, "links after the path");
static_assert(offsetof(VoiceComponent, Media) == 144, "media number last");

// ---- Walking ----

// The sentence's first component, or null (also for a symbol of another type).
VoiceComponent* FirstVoiceComponent(const Symbol* pSentence);
VoiceComponent* NextVoiceComponent(const VoiceComponent* pComponent);
// The component at a 0-based position, or null.
VoiceComponent* VoiceComponentAt(const Symbol* pSentence, int index);
int CountVoiceComponents(const Symbol* pSentence);
VoiceItem* FirstVoiceItem(const VoiceComponent* pComponent);
VoiceItem* NextVoiceItem(const VoiceItem* pItem);
int CountVoiceItems(const VoiceComponent* pComponent);
// The comment, or null when the component has none.
const char* VoiceComponentComment(const VoiceComponent* pComponent);

// ---- Building ----

// A new zero-filled component of the type and media, not yet linked; null
// without memory.
VoiceComponent* NewVoiceComponent(int type, int media, TProgram* pProgram);
// Links the component at the end of the sentence's chain; the sentence owns it.
// The end is looked for from pFrom, a component of the chain, when given (a
// reader passes the one it linked last).
void AppendVoiceComponent(Symbol* pSentence, VoiceComponent* pComponent, VoiceComponent* pFrom = nullptr);
// Replaces the comment with a copy of the text (null or empty: none). False
// without memory; the old comment then stays.
bool SetVoiceComponentComment(VoiceComponent* pComponent, const char* text, TProgram* pProgram);
// The path as a text (a constant or a file name); false when longer than 127.
bool SetVoiceComponentPath(VoiceComponent* pComponent, const char* text, TProgram* pProgram);
// The path as a reference to a string variable named by the text; takes a
// reference on it. False when the text names no string variable.
bool SetVoiceComponentPathVariable(VoiceComponent* pComponent, const char* text, TProgram* pProgram);

// A new zero-filled item, not yet linked; null without memory.
VoiceItem* NewVoiceItem(TProgram* pProgram);
// Links the item at the end of the component's list; the component owns it.
// The end is looked for from pFrom, an item of the list, when given.
void AppendVoiceItem(VoiceComponent* pComponent, VoiceItem* pItem, VoiceItem* pFrom = nullptr);
// The item as a text; false when longer than 127 characters.
bool SetVoiceItemText(VoiceItem* pItem, const char* text, TProgram* pProgram);
// The item as a reference to the variable the text names; takes a reference
// on it. False when the text names no variable.
bool SetVoiceItemVariable(VoiceItem* pItem, const char* text, TProgram* pProgram);

// ---- Freeing ----

// Gives back the reference a slot holds and the parts it owns; the slot's
// own handle (handed to a caller as a variable reference) goes too.
void DropSymbolRef(SymbolRef* pRef, TProgram* pProgram);
// Frees an unlinked component or chain from it on, with items, comments and
// the references they hold.
void FreeVoiceComponents(VoiceComponent* pFirst, TProgram* pProgram);
// Frees the sentence's whole chain and clears its value.
void FreeVoiceSentenceData(Symbol* pSentence, TProgram* pProgram);
// The live voice sentence of that name in the program: -147 none,
// -109 referenced, -110 protected; else it is marked deleted, its chain
// freed, and 0.
int DeleteVoiceSentence(const char* name, TProgram* pProgram);

// ---- Searching ----

// Whether the first 511 characters of the text, lower-cased, occur in the
// first 511 characters, lower-cased, of a component's comment.
bool VoiceSentenceHasText(const Symbol* pSentence, const char* text);
// Whether the sentence's path or an item of it (its text, offset or
// length) is a reference to the symbol.
bool VoiceSentenceNames(const Symbol* pSentence, const Symbol* pTarget);
