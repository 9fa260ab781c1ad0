// The images of a program's blocks. Each block is a large fixed image, and a
// program of many blocks read, cleared and read again would otherwise take
// fresh pages from the heap each time (the heap gives a cleared program's
// memory back to the system once it has outgrown its first region, and a page
// touched for the first time costs far more than its reuse). So the program
// keeps its images in chunks of its own for its whole life: a cleared program
// hands them out again, in the order it first did.
#pragma once

#include <cstddef>
#include <vector>

class BlockImageStore {
public:
    // `imageSize`: the bytes of one image.
    explicit BlockImageStore(size_t imageSize);
    ~BlockImageStore();
    BlockImageStore(const BlockImageStore&) = delete;
    BlockImageStore& operator=(const BlockImageStore&) = delete;

    // A zero-filled image; null without memory.
    void* Take() noexcept;
    // Gives back an image that Take handed out and that nobody uses any more.
    void Give(void* image) noexcept;
    // Frees every chunk, when no image lives.
    void Release() noexcept;
    // Whether the image lies in one of the store's chunks.
    bool Holds(const void* image) const noexcept;

    size_t LiveImages() const { return m_live; }
    size_t KeptBytes() const { return m_keptBytes; }

private:
    struct Chunk {
        char* base;
        size_t count;  // images it has room for
    };

    size_t m_stride;            // an image's room, rounded up for alignment
    std::vector<Chunk> m_chunks;  // in the order they were made
    std::vector<Chunk> m_byAddress;
    size_t m_chunk = 0;  // the chunk that hands out fresh images next
    size_t m_used = 0;   // images of that chunk handed out since it was started
    void* m_free = nullptr;  // images given back while others live, each naming the next
    size_t m_live = 0;
    size_t m_keptBytes = 0;
};
