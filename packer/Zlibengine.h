#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// File-to-file zlib engine: streams one file into another through two fixed
// 4096-byte buffers, so memory use does not grow with the file.
class TZLibEngine {
  public:
    static constexpr int kBufferSize = 4096;
    // Result when the abort flag stopped an operation.
    static constexpr int kUserAbort = -7;
    // Result when a file could not be opened, created or written.
    static constexpr int kFileError = -1;

    TZLibEngine();
    virtual ~TZLibEngine();
    TZLibEngine(const TZLibEngine&) = delete;
    TZLibEngine& operator=(const TZLibEngine&) = delete;

    // Both return 0 on success, kUserAbort, kFileError or the zlib code that
    // ended the stream.
    int CompressFile(const char* source, const char* destination, int level);
    int DecompressFile(const char* source, const char* destination);

  protected:
    virtual void OnProgress(int /*percent*/) {}
    virtual void OnMessage(std::string /*text*/) {}
    // Memory for a zlib state block that the engine's pool does not hold yet,
    // released with std::free; null fails the zlib call that asked for it.
    virtual void* AllocateBlock(std::size_t bytes);

    z_stream Stream;
    std::uint8_t Aborted = 0;
    std::FILE* InFile = nullptr;
    std::FILE* OutFile = nullptr;
    std::int32_t InSize = 0;
    std::int32_t LastResult = 0;
    unsigned char InBuffer[kBufferSize];
    unsigned char OutBuffer[kBufferSize];

  private:
    static constexpr std::size_t kStdioBufferSize = 64 * 1024;

    struct PoolBlock {
        std::size_t size;
        void* memory;
        bool inUse;
    };
    static voidpf PoolAlloc(voidpf opaque, uInt items, uInt size);
    static void PoolFree(voidpf opaque, voidpf address);

    bool IoFailed = false;
    // zlib's state blocks, kept from one operation to the next: a fresh
    // allocation per chunk made the heap grow and shrink for every file.
    std::vector<PoolBlock> Pool;
    // stdio's own buffers for the two files, held here so that nothing is
    // allocated per operation.
    char InStdioBuffer[kStdioBufferSize];
    char OutStdioBuffer[kStdioBufferSize];

    bool OpenFiles(const char* source, const char* destination);
    void CloseFiles();
    void ResetStream();
    void ReportStatus();
    int FailOpen();
    void RunLoops(int (*step)(z_streamp, int));
    int Finish();
    int FillInput();
    int FlushOutput();
    int ProgressPercent() const;
};
