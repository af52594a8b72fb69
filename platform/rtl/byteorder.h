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

// The sizeof(T) bytes at P read as a value stored in Order, which may be known only at
// run time (structures that begin with "II" or "MM"); P must hold that many bytes.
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

// Fields whose order the format fixes: GetLE<uint32_t>(P), PutBE<uint16_t>(P, Value).
// Signed values are read as their unsigned pattern and cast by the caller.
template <std::unsigned_integral T>
T GetLE(const uint8_t* P) noexcept
{
    return GetOrdered<T>(P, std::endian::little);
}

template <std::unsigned_integral T>
T GetBE(const uint8_t* P) noexcept
{
    return GetOrdered<T>(P, std::endian::big);
}

template <std::unsigned_integral T>
void PutLE(uint8_t* P, std::type_identity_t<T> Value) noexcept
{
    PutOrdered(P, Value, std::endian::little);
}

template <std::unsigned_integral T>
void PutBE(uint8_t* P, std::type_identity_t<T> Value) noexcept
{
    PutOrdered(P, Value, std::endian::big);
}

// Bounds-checked: the value at Offset of Buffer, or nothing when its bytes do not all lie
// inside Buffer (an Offset past the end included).
template <std::unsigned_integral T>
std::optional<T> TryGetOrdered(std::span<const uint8_t> Buffer, size_t Offset, std::endian Order) noexcept
{
    if (Offset > Buffer.size() || Buffer.size() - Offset < sizeof(T)) return std::nullopt;
    return GetOrdered<T>(Buffer.data() + Offset, Order);
}

// Streams: ReadOrdered(Stream, Value, std::endian::big) reads a value of Value's type.
// A read gives false, and leaves Value as it was, when the stream ends before the value's
// last byte (the bytes read so far are consumed). A write raises EWriteError when the
// stream takes fewer bytes, as WriteBuffer does.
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
