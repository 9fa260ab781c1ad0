// A voice sentence as the designer hands it to ZelAddSymbol: segment and item
// records in the caller's own memory, which the caller frees once the model
// has taken its copy.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "zelapi.h"

namespace modeltest {

class CallerSentence {
public:
    CallerSentence() = default;
    CallerSentence(const CallerSentence&) = delete;
    CallerSentence& operator=(const CallerSentence&) = delete;

    // Appends a zeroed segment with a copy of the comment (null: none).
    ZelVoiceSegmentRecord* Segment(int type, int media, const char* comment = nullptr)
    {
        m_segments.emplace_back(new ZelVoiceSegmentRecord{});
        ZelVoiceSegmentRecord* p = m_segments.back().get();
        p->Type = static_cast<int16_t>(type);
        p->Media = static_cast<int16_t>(media);
        if (comment != nullptr) {
            m_texts.emplace_back(new char[std::strlen(comment) + 1]);
            std::strcpy(m_texts.back().get(), comment);
            p->Comment = m_texts.back().get();
        }
        if (m_segments.size() > 1)
            m_segments[m_segments.size() - 2]->Next = p;
        return p;
    }

    // Appends an item to the last segment: the text, or the variable it names
    // (cut to the record's 127 characters).
    ZelVoiceItemRecord* Item(const char* text, bool isVariable = false)
    {
        m_items.emplace_back(new ZelVoiceItemRecord{});
        ZelVoiceItemRecord* p = m_items.back().get();
        p->ItemVar = isVariable ? 1 : 0;
        std::strncpy(p->Item, text, sizeof p->Item - 1);
        ZelVoiceItemRecord** link = &m_segments.back()->Items;
        while (*link != nullptr)
            link = &(*link)->Next;
        *link = p;
        return p;
    }

    ZelVoiceSegmentRecord* First() { return m_segments.empty() ? nullptr : m_segments.front().get(); }

    // Scribbles over every record and text before freeing them, so that a
    // model that kept any of them would read garbage.
    void Free()
    {
        for (auto& p : m_segments)
            std::memset(p.get(), 0xDD, sizeof *p);
        for (auto& p : m_items)
            std::memset(p.get(), 0xDD, sizeof *p);
        for (auto& p : m_texts)
            std::memset(p.get(), 0xDD, std::strlen(p.get()));
        m_segments.clear();
        m_items.clear();
        m_texts.clear();
    }

private:
    std::vector<std::unique_ptr<ZelVoiceSegmentRecord>> m_segments;
    std::vector<std::unique_ptr<ZelVoiceItemRecord>> m_items;
    std::vector<std::unique_ptr<char[]>> m_texts;
};

}  // namespace modeltest
