// SPDX-License-Identifier: GPL-3.0-or-later
// A set of byte strings for many membership tests: the references
// activated in a year, asked about once per summit of a list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// A set of byte strings for the one membership test per summit row: open
// addressing over 64-bit hashes, the texts kept in one block. A slot holds
// the upper half of the hash and the text's number. Most summits are not in
// the set, so a bit map of the hashes (about 16 bits a text, small enough to
// stay in the processor's caches) answers most questions before the table
// is looked at.
class TextSet {
public:
    void insert(std::string_view text)
    {
        if (contains(text))
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        m_offsets.push_back(uint32_t(m_text.size()));
        m_text.append(text);
        m_offsets.push_back(uint32_t(m_text.size()));
        ++m_count;
        place(hashOf(text), uint32_t(m_count));
    }

    bool contains(std::string_view text) const
    {
        if (m_count == 0)
            return false;
        const uint64_t h = hashOf(text);
        const uint32_t tag = uint32_t(h >> 32);
        const size_t bit = tag & m_filterMask;
        if (!(m_filter[bit >> 6] >> (bit & 63) & 1))
            return false;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.key == 0)
                return false;
            if (slot.tag == tag && key(slot.key) == text)
                return true;
        }
    }

    bool empty() const { return m_count == 0; }

private:
    struct Slot {
        uint32_t tag;  // upper half of the hash
        uint32_t key;  // 1 + the text's number; 0: empty
    };

    // Eight bytes at a time, multiplied and folded (the texts are short
    // references; the hash need only spread them over the table).
    static uint64_t hashOf(std::string_view text)
    {
        const char *p = text.data();
        size_t n = text.size();
        uint64_t h = 0x9E3779B97F4A7C15ULL * (n + 1);
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
            p += 8;
            n -= 8;
        }
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 29;
        h *= 0xFF51AFD7ED558CCDULL;
        return h ^ (h >> 32);
    }

    std::string_view key(uint32_t k) const
    {
        const uint32_t begin = m_offsets[2 * (k - 1)], end = m_offsets[2 * (k - 1) + 1];
        return std::string_view(m_text).substr(begin, end - begin);
    }

    void place(uint64_t hash, uint32_t k)
    {
        const uint32_t tag = uint32_t(hash >> 32);
        const size_t bit = tag & m_filterMask;
        m_filter[bit >> 6] |= uint64_t(1) << (bit & 63);
        size_t i = hash & m_mask;
        while (m_slots[i].key != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = {tag, k};
    }

    void grow()
    {
        m_slots.assign(std::max<size_t>(m_slots.size() * 2, 64), Slot{0, 0});
        m_mask = m_slots.size() - 1;
        // 8 to 16 bits per text: one summit in 8 to 16 not in the set gets
        // past the map to the table.
        m_filter.assign(m_slots.size() * 8 / 64, 0);
        m_filterMask = m_slots.size() * 8 - 1;
        for (uint32_t k = 1; k <= m_count; ++k)
            place(hashOf(key(k)), k);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<uint64_t> m_filter;
    size_t m_filterMask = 0;
    uint32_t m_count = 0;
    std::string m_text;
    std::vector<uint32_t> m_offsets;  // begin, end of each text
};

} // namespace velk
