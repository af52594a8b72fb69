// Byte order for the files and blocks that tests and benchmarks build by hand or inspect:
// values appended to a growing vector, stored at a place already in it, and read from it.
// Stores and reads are bounds-checked: a value past the end throws std::out_of_range, so
// a short or damaged file fails its test instead of reading past the bytes.
// Header-only, so that the benchmarks use it without the test library.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/rtl/byteorder.h"

namespace testsupport {

template <std::unsigned_integral T>
void AppendOrdered(std::vector<uint8_t>& Out, T Value, std::endian Order)
{
    const size_t at = Out.size();
    Out.resize(at + sizeof(T));
    PutOrdered(Out.data() + at, Value, Order);
}

template <std::unsigned_integral T>
void SetOrdered(std::vector<uint8_t>& Out, size_t At, T Value, std::endian Order)
{
    if (At > Out.size() || Out.size() - At < sizeof(T)) throw std::out_of_range("store past the end of the bytes");
    PutOrdered(Out.data() + At, Value, Order);
}

template <std::unsigned_integral T>
T OrderedAt(const std::vector<uint8_t>& In, size_t At, std::endian Order)
{
    const auto value = TryGetOrdered<T>(In, At, Order);
    if (!value) throw std::out_of_range("read past the end of the bytes");
    return *value;
}

inline void AppendLE16(std::vector<uint8_t>& Out, uint16_t Value)
{
    AppendOrdered(Out, Value, std::endian::little);
}
inline void AppendLE32(std::vector<uint8_t>& Out, uint32_t Value)
{
    AppendOrdered(Out, Value, std::endian::little);
}
inline void AppendBE16(std::vector<uint8_t>& Out, uint16_t Value)
{
    AppendOrdered(Out, Value, std::endian::big);
}
inline void AppendBE32(std::vector<uint8_t>& Out, uint32_t Value)
{
    AppendOrdered(Out, Value, std::endian::big);
}

inline void SetLE16(std::vector<uint8_t>& Out, size_t At, uint16_t Value)
{
    SetOrdered(Out, At, Value, std::endian::little);
}
inline void SetLE32(std::vector<uint8_t>& Out, size_t At, uint32_t Value)
{
    SetOrdered(Out, At, Value, std::endian::little);
}
inline void SetBE16(std::vector<uint8_t>& Out, size_t At, uint16_t Value)
{
    SetOrdered(Out, At, Value, std::endian::big);
}
inline void SetBE32(std::vector<uint8_t>& Out, size_t At, uint32_t Value)
{
    SetOrdered(Out, At, Value, std::endian::big);
}

inline uint16_t LE16At(const std::vector<uint8_t>& In, size_t At)
{
    return OrderedAt<uint16_t>(In, At, std::endian::little);
}
inline uint32_t LE32At(const std::vector<uint8_t>& In, size_t At)
{
    return OrderedAt<uint32_t>(In, At, std::endian::little);
}
inline uint16_t BE16At(const std::vector<uint8_t>& In, size_t At)
{
    return OrderedAt<uint16_t>(In, At, std::endian::big);
}
inline uint32_t BE32At(const std::vector<uint8_t>& In, size_t At)
{
    return OrderedAt<uint32_t>(In, At, std::endian::big);
}

}  // namespace testsupport
