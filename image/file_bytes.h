// Brings a whole file into memory, for decoders that parse it in place: a
// block of its own, read from the file. Release every successful
// OpenFileBytes with CloseFileBytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileBytes {
    const uint8_t* data;
    size_t size;
};

// 1 with all bytes of a regular, non-empty file (those that arrived if it
// shrank, or a read failed, while it was read); 0 when it cannot be opened,
// is empty, is not a regular file, gives no byte or does not fit in memory.
int OpenFileBytes(const char* fileName, FileBytes* file);

void CloseFileBytes(FileBytes* file);

// Asks the system to back a large block with huge pages before its first
// touch, where it can: faulting in a large image's small pages one by one
// costs as long as decoding it. Does nothing where the system has no such
// request.
void AdviseHugePages(void* block, size_t bytes);
