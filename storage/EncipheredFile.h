#pragma once

#include <string>

// A structured text on disk: the text enciphered by DesEncryptBuffer, then the CRC-32 of the plain
// text, least significant byte first. No header: the last block gives the text's length.

// Larger files are refused unread; the game's own files stay far below this.
inline constexpr long kMaxEncipheredFileSize = 16L * 1024 * 1024;
// The envelope of the empty text: one enciphered block and the CRC. Anything shorter is damaged,
// however its last four bytes read.
inline constexpr long kMinEncipheredFileSize = 12;

// True and the plain text in text; false for a missing, unreadable, oversized, short or damaged
// file or another key, with text unchanged.
bool ReadEncipheredFile(const char* path, std::string& text, const char* key, int keyLength);

// Writes a temporary file beside path, flushes it to disk and renames it over path, so that a
// crash or a full disk leaves the old file whole. False on any error (text too large for
// ReadEncipheredFile included), and then path is untouched.
bool WriteEncipheredFile(const char* path, const std::string& text, const char* key, int keyLength);
