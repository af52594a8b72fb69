// UTF-8 helpers of the edit: character boundaries (an invalid byte counts as one
// character, so every byte string has positions), encoding and case folding.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Byte offset of each character, then the string's size.
std::vector<size_t> Utf8CharStarts(const std::string& S);
std::string EncodeUtf8(char32_t Ch);
// Upper or lower case of the ASCII, Latin-1, Greek and Cyrillic letters; others unchanged.
std::string Utf8UpperCase(const std::string& S);
std::string Utf8LowerCase(const std::string& S);
