// SPDX-License-Identifier: GPL-3.0-or-later
// A growable array of plain values (bytes, small structs) on malloc/realloc.
// Unlike std::vector it grows without copying large blocks (the C library
// can move them with the page tables), leaves appended space uninitialised
// unless asked, and keeps its capacity when it shrinks, so a buffer refilled
// with a list of the same size reuses memory that is already mapped.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace velk {

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "PodBuffer holds plain values only");

public:
    PodBuffer() = default;
    ~PodBuffer() { std::free(m_data); }
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    PodBuffer(PodBuffer &&other) noexcept { swap(other); }
    PodBuffer &operator=(PodBuffer &&other) noexcept
    {
        PodBuffer(std::move(other)).swap(*this);
        return *this;
    }

    void swap(PodBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }

    void reserve(size_t n)
    {
        if (n > m_capacity)
            reallocate(n);
    }

    // New elements are zero bytes.
    void resize(size_t n)
    {
        if (n > m_size) {
            reserveForGrowth(n);
            std::memset(static_cast<void *>(m_data + m_size), 0, (n - m_size) * sizeof(T));
        }
        m_size = n;
    }

    // Appends n elements left uninitialised and returns the first.
    T *appendUninitialised(size_t n)
    {
        reserveForGrowth(m_size + n);
        T *at = m_data + m_size;
        m_size += n;
        return at;
    }

    // Inserts n zero elements before position `at`.
    void insertZeros(size_t at, size_t n)
    {
        if (n == 0)
            return;
        reserveForGrowth(m_size + n);
        std::memmove(static_cast<void *>(m_data + at + n), m_data + at, (m_size - at) * sizeof(T));
        std::memset(static_cast<void *>(m_data + at), 0, n * sizeof(T));
        m_size += n;
    }

    void erase(size_t at, size_t n)
    {
        if (n == 0)
            return;
        std::memmove(static_cast<void *>(m_data + at), m_data + at + n,
                     (m_size - at - n) * sizeof(T));
        m_size -= n;
    }

    // Writes the room beyond size() once, so that the system maps its pages
    // now rather than while the buffer fills.
    void touchCapacity()
    {
        if (m_capacity > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0,
                        (m_capacity - m_size) * sizeof(T));
    }

    void clear() { m_size = 0; }  // the capacity stays

    void release()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    void reserveForGrowth(size_t n)
    {
        if (n <= m_capacity)
            return;
        // Doubling keeps appends amortised constant.
        size_t grown = m_capacity < 64 ? 64 : m_capacity * 2;
        reallocate(grown > n ? grown : n);
    }

    void reallocate(size_t n)
    {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void *p = std::realloc(m_data, n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = n;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace velk
