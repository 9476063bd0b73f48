// Name splitting shared by the file selection and the MGG writer.
#pragma once

#include <cstddef>

// Splits a path into its directory part (up to and including the last "\" or
// "/", else the drive's ":") and its name. A byte 5Ch that ends a double-byte
// character is not a separator. Returns 0 when a part does not fit its buffer
// (nothing is then written past it).
int SplitPath(const char* path, char* dir, size_t dirSize, char* name, size_t nameSize);

// Splits a name into its base name and its extension (from the first "." on,
// or "." when there is none). Returns 0 when a part does not fit its buffer.
int SplitExt(const char* name, char* base, size_t baseSize, char* ext, size_t extSize);

// Joins up to three strings into out; returns 0 when they do not fit.
int JoinPath(char* out, size_t outSize, const char* a, const char* b, const char* c);
