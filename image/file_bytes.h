// Brings a whole file into memory with one read-only mapping, for decoders
// that parse it in place. Release every successful OpenFileBytes with
// CloseFileBytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileBytes {
    const uint8_t* data;
    size_t size;
};

// 1 with all bytes of a regular, non-empty file; 0 when it cannot be opened,
// is empty, is not a regular file or cannot be mapped.
int OpenFileBytes(const char* fileName, FileBytes* file);

void CloseFileBytes(FileBytes* file);
