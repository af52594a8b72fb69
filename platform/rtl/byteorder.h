// Values of 16, 32 and 64 bits in the byte order a stored format fixes, read from and
// written to byte buffers and streams whatever the machine's own order; and values in the
// machine's order at addresses of any alignment (rows and buffers need not be aligned).
// Everything goes through memcpy, never through a cast of a pointer.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/rtl/classes.h"

// Value with its bytes in the reverse order.
template <std::unsigned_integral T>
constexpr T ByteSwap(T Value) noexcept
{
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(Value);
    std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
}

// The value stored at P in the machine's own order; P needs no alignment.
template <typename T>
T LoadNative(const void* P) noexcept
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, P, sizeof value);
    return value;
}

template <typename T>
void StoreNative(void* P, T Value) noexcept
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(P, &Value, sizeof Value);
}

// The sizeof(T) bytes at P read as a value stored in Order; P must hold that many bytes.
template <std::unsigned_integral T>
T GetOrdered(const uint8_t* P, std::endian Order) noexcept
{
    const T value = LoadNative<T>(P);
    return Order == std::endian::native ? value : ByteSwap(value);
}

// Stores Value at P in Order; P must have room for sizeof(T) bytes.
template <std::unsigned_integral T>
void PutOrdered(uint8_t* P, T Value, std::endian Order) noexcept
{
    StoreNative(P, Order == std::endian::native ? Value : ByteSwap(Value));
}

// Fixed orders. Signed values are read as their unsigned pattern and cast by the caller.
inline uint16_t GetLE16(const uint8_t* P) noexcept
{
    return GetOrdered<uint16_t>(P, std::endian::little);
}
inline uint32_t GetLE32(const uint8_t* P) noexcept
{
    return GetOrdered<uint32_t>(P, std::endian::little);
}
inline uint64_t GetLE64(const uint8_t* P) noexcept
{
    return GetOrdered<uint64_t>(P, std::endian::little);
}
inline uint16_t GetBE16(const uint8_t* P) noexcept
{
    return GetOrdered<uint16_t>(P, std::endian::big);
}
inline uint32_t GetBE32(const uint8_t* P) noexcept
{
    return GetOrdered<uint32_t>(P, std::endian::big);
}
inline uint64_t GetBE64(const uint8_t* P) noexcept
{
    return GetOrdered<uint64_t>(P, std::endian::big);
}

inline void PutLE16(uint8_t* P, uint16_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::little);
}
inline void PutLE32(uint8_t* P, uint32_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::little);
}
inline void PutLE64(uint8_t* P, uint64_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::little);
}
inline void PutBE16(uint8_t* P, uint16_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::big);
}
inline void PutBE32(uint8_t* P, uint32_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::big);
}
inline void PutBE64(uint8_t* P, uint64_t Value) noexcept
{
    PutOrdered(P, Value, std::endian::big);
}

// Orders known only at run time, as in structures that begin with "II" or "MM".
inline uint16_t Get16(const uint8_t* P, std::endian Order) noexcept
{
    return GetOrdered<uint16_t>(P, Order);
}
inline uint32_t Get32(const uint8_t* P, std::endian Order) noexcept
{
    return GetOrdered<uint32_t>(P, Order);
}
inline uint64_t Get64(const uint8_t* P, std::endian Order) noexcept
{
    return GetOrdered<uint64_t>(P, Order);
}
inline void Put16(uint8_t* P, uint16_t Value, std::endian Order) noexcept
{
    PutOrdered(P, Value, Order);
}
inline void Put32(uint8_t* P, uint32_t Value, std::endian Order) noexcept
{
    PutOrdered(P, Value, Order);
}
inline void Put64(uint8_t* P, uint64_t Value, std::endian Order) noexcept
{
    PutOrdered(P, Value, Order);
}

// Bounds-checked: the value at Offset of Buffer, or nothing when its bytes do not all lie
// inside Buffer (an Offset past the end included).
template <std::unsigned_integral T>
std::optional<T> TryGetOrdered(std::span<const uint8_t> Buffer, size_t Offset, std::endian Order) noexcept
{
    if (Offset > Buffer.size() || Buffer.size() - Offset < sizeof(T)) return std::nullopt;
    return GetOrdered<T>(Buffer.data() + Offset, Order);
}
inline std::optional<uint16_t> TryGet16(std::span<const uint8_t> Buffer, size_t Offset, std::endian Order) noexcept
{
    return TryGetOrdered<uint16_t>(Buffer, Offset, Order);
}
inline std::optional<uint32_t> TryGet32(std::span<const uint8_t> Buffer, size_t Offset, std::endian Order) noexcept
{
    return TryGetOrdered<uint32_t>(Buffer, Offset, Order);
}
inline std::optional<uint64_t> TryGet64(std::span<const uint8_t> Buffer, size_t Offset, std::endian Order) noexcept
{
    return TryGetOrdered<uint64_t>(Buffer, Offset, Order);
}

// Streams. A read gives false, and leaves Value as it was, when the stream ends before
// the value's last byte (the bytes read so far are consumed). A write raises EWriteError
// when the stream takes fewer bytes, as WriteBuffer does.
template <std::unsigned_integral T>
bool ReadOrdered(TStream& Stream, T& Value, std::endian Order)
{
    uint8_t bytes[sizeof(T)];
    if (Stream.Read(bytes, sizeof bytes) != static_cast<Integer>(sizeof bytes)) return false;
    Value = GetOrdered<T>(bytes, Order);
    return true;
}

template <std::unsigned_integral T>
void WriteOrdered(TStream& Stream, T Value, std::endian Order)
{
    uint8_t bytes[sizeof(T)];
    PutOrdered(bytes, Value, Order);
    Stream.WriteBuffer(bytes, sizeof bytes);
}

inline bool ReadLE16(TStream& Stream, uint16_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::little);
}
inline bool ReadLE32(TStream& Stream, uint32_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::little);
}
inline bool ReadLE64(TStream& Stream, uint64_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::little);
}
inline bool ReadBE16(TStream& Stream, uint16_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::big);
}
inline bool ReadBE32(TStream& Stream, uint32_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::big);
}
inline bool ReadBE64(TStream& Stream, uint64_t& Value)
{
    return ReadOrdered(Stream, Value, std::endian::big);
}

inline void WriteLE16(TStream& Stream, uint16_t Value)
{
    WriteOrdered(Stream, Value, std::endian::little);
}
inline void WriteLE32(TStream& Stream, uint32_t Value)
{
    WriteOrdered(Stream, Value, std::endian::little);
}
inline void WriteLE64(TStream& Stream, uint64_t Value)
{
    WriteOrdered(Stream, Value, std::endian::little);
}
inline void WriteBE16(TStream& Stream, uint16_t Value)
{
    WriteOrdered(Stream, Value, std::endian::big);
}
inline void WriteBE32(TStream& Stream, uint32_t Value)
{
    WriteOrdered(Stream, Value, std::endian::big);
}
inline void WriteBE64(TStream& Stream, uint64_t Value)
{
    WriteOrdered(Stream, Value, std::endian::big);
}
