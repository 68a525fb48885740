// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/cellsort.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

namespace velk {

namespace {

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212
constexpr std::string_view kInfinity = "\xE2\x88\x9E";   // U+221E ∞

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text)
{
    size_t from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The usual cell, a plain decimal of at most 15 digits ("12", "0.125", "3,5"
// with a one-byte decimal separator): its digits as a whole number, exact in
// a double, divided by an exact power of ten, which rounds once, correctly,
// as reading the text in full would. False for any other text.
bool parseShortDecimal(std::string_view text, std::string_view localePoint, double *value)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t whole = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (isDigit(c)) {
            if (++digits > 15)
                return false;
            whole = whole * 10 + uint64_t(c - '0');
            decimals += point;
        } else if ((c == '.' || (localePoint.size() == 1 && c == localePoint[0])) && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    *value = double(whole) / kPow10[decimals];
    return true;
}

// The plain ASCII form of a number, for std::from_chars. A form of more
// than kMax characters belongs to no number a cell would show: it is text.
class AsciiForm {
public:
    static constexpr size_t kMax = 63;
    void add(char c)
    {
        if (m_size < kMax)
            m_chars[m_size] = c;
        ++m_size;
    }
    bool fits() const { return m_size <= kMax; }
    const char *begin() const { return m_chars; }
    const char *end() const { return m_chars + m_size; }

private:
    char m_chars[kMax];
    size_t m_size = 0;
};

// Copies digits with at most one decimal point ('.' or `localePoint`, any
// length) from text[at], the point as '.'. Gives the number of digits.
int copyMantissa(std::string_view text, size_t &at, std::string_view localePoint, AsciiForm &form)
{
    int digits = 0;
    bool point = false;
    while (at < text.size()) {
        if (isDigit(text[at])) {
            ++digits;
            form.add(text[at++]);
            continue;
        }
        if (point)
            break;
        if (text[at] == '.')
            ++at;
        else if (!localePoint.empty() && startsWith(text.substr(at), localePoint))
            at += localePoint.size();
        else
            break;
        point = true;
        form.add('.');
    }
    return digits;
}

// Copies an exponent ("e5", "E-12") from text[at], if one starts there.
// False when it has no digits. `negative`: its sign was "-".
bool copyExponent(std::string_view text, size_t &at, AsciiForm &form, bool *negative)
{
    *negative = false;
    if (at == text.size() || (text[at] != 'e' && text[at] != 'E'))
        return true;
    form.add('e');
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        *negative = text[at] == '-';
        form.add(text[at++]);
    }
    const size_t first = at;
    while (at < text.size() && isDigit(text[at]))
        form.add(text[at++]);
    return at > first;
}

// Any other decimal: digits, one decimal point and an exponent, read in
// full. A value beyond a double's range is infinite, or 0 for a negative
// exponent.
bool parseLongDecimal(std::string_view text, std::string_view localePoint, double *value)
{
    AsciiForm form;
    size_t at = 0;
    bool negativeExponent = false;
    if (copyMantissa(text, at, localePoint, form) == 0
        || !copyExponent(text, at, form, &negativeExponent) || at != text.size() || !form.fits())
        return false;
    double v = 0;
    const auto result = std::from_chars(form.begin(), form.end(), v);
    if (result.ec == std::errc::result_out_of_range)
        v = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc() || result.ptr != form.end())
        return false;
    *value = v;
    return true;
}

// A double as an unsigned key in the same order (-0 and 0 alike).
uint64_t orderedBits(double value)
{
    if (value == 0)
        value = 0;  // -0 counts as 0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

} // namespace

QByteArray LocaleDecimalPointUtf8()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QByteArray(".") : point.toUtf8();
}

bool ParseCellNumber(std::string_view text, std::string_view localePoint, double *value)
{
    std::string_view rest = trimmed(text);
    if (rest.empty())
        return false;
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    } else if (startsWith(rest, kMinusSign)) {
        negative = true;
        rest.remove_prefix(kMinusSign.size());
    }
    double v = 0;
    if (rest == kInfinity)
        v = std::numeric_limits<double>::infinity();
    else if (!parseShortDecimal(rest, localePoint, &v) && !parseLongDecimal(rest, localePoint, &v))
        return false;
    *value = negative ? -v : v;
    return true;
}

uint64_t NumericSortKey(std::string_view text, std::string_view localePoint, Qt::SortOrder order)
{
    double value = 0;
    if (!ParseCellNumber(text, localePoint, &value))
        value = 0;
    const uint64_t bits = orderedBits(value);
    return order == Qt::DescendingOrder ? ~bits : bits;
}

// Least significant digit first, 11 bits a pass; passes in which every key
// has the same digit are skipped.
void RadixSort(PodBuffer<SortItem> &items, PodBuffer<SortItem> &spare)
{
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr size_t kBuckets = size_t(1) << kBits;
    const size_t n = items.size();
    if (n == 0)
        return;
    std::vector<uint32_t> counts(kPasses * kBuckets, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = items[i].key;
        for (int p = 0; p < kPasses; ++p)
            ++counts[size_t(p) * kBuckets + ((key >> (p * kBits)) & (kBuckets - 1))];
    }

    spare.resize(0);
    spare.appendUninitialised(n);
    for (int p = 0; p < kPasses; ++p) {
        uint32_t *count = &counts[size_t(p) * kBuckets];
        const uint64_t first = (items[0].key >> (p * kBits)) & (kBuckets - 1);
        if (count[first] == n)
            continue;  // the same digit everywhere: this pass changes nothing
        uint32_t sum = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        const SortItem *from = items.data();
        SortItem *to = spare.data();
        for (size_t i = 0; i < n; ++i)
            to[count[(from[i].key >> (p * kBits)) & (kBuckets - 1)]++] = from[i];
        items.swap(spare);
    }
}

void GenericSortOrder(const std::string_view *cells, uint32_t count,
                      std::string_view localePoint, Qt::SortOrder sortOrder, uint32_t *order)
{
    // Each cell is read once, here, and not again per comparison; the sort
    // moves these 16-byte items rather than looking the keys up.
    struct Item {
        double value;
        uint32_t cell;
        bool isNumber;
    };
    std::vector<Item> items(count);
    for (uint32_t i = 0; i < count; ++i) {
        double value = 0;
        const bool isNumber = ParseCellNumber(cells[i], localePoint, &value);
        items[i] = {isNumber ? value : 0, i, isNumber};
    }
    // Three-way: UTF-8 bytes compare in code point order.
    auto compare = [cells](const Item &a, const Item &b) {
        if (a.isNumber && b.isNumber)
            return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
        const int c = cells[a.cell].compare(cells[b.cell]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    const bool descending = sortOrder == Qt::DescendingOrder;
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    for (uint32_t i = 0; i < count; ++i)
        order[i] = items[i].cell;
}

} // namespace velk
