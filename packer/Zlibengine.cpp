#include "Zlibengine.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
template <typename Function>
Function MessageCall(HMODULE user32, const char* name) {
    // Through the generic function type, which the compiler accepts as a cast target.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// Serves the calling thread's window messages between blocks, so that a
// program with windows stays responsive during a long operation. A process
// that has not loaded user32 has no window and no message queue; loading it
// just to find the queue empty costs a console run more than a second.
void DrainMessageQueue() {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr) {
        return;
    }
    using Peek = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT, UINT);
    using Translate = BOOL(WINAPI*)(const MSG*);
    using Dispatch = LRESULT(WINAPI*)(const MSG*);
    const auto peek = MessageCall<Peek>(user32, "PeekMessageA");
    const auto translate = MessageCall<Translate>(user32, "TranslateMessage");
    const auto dispatch = MessageCall<Dispatch>(user32, "DispatchMessageA");
    if (peek == nullptr || translate == nullptr || dispatch == nullptr) {
        return;
    }
    MSG message;
    while (peek(&message, nullptr, 0, 0, PM_REMOVE)) {
        translate(&message);
        dispatch(&message);
    }
}
#else
// There is no window-message queue to serve on this platform, so draining it
// between blocks does nothing.
void DrainMessageQueue() {}
#endif

std::int32_t MeasureOpenFile(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long length = std::ftell(file);
    std::rewind(file);
    if (length < 0) {
        return 0;
    }
    // Chunk sizes are 32-bit in the archive; a longer file only skews progress.
    return length > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length);
}

}  // namespace

TZLibEngine::TZLibEngine() {
    // A null state makes a zlib call on a stream whose set-up failed return
    // Z_STREAM_ERROR instead of touching memory; the allocators are set per operation.
    std::memset(&Stream, 0, sizeof(Stream));
}

TZLibEngine::~TZLibEngine() {
    for (const PoolBlock& block : Pool) {
        std::free(block.memory);
    }
}

voidpf TZLibEngine::PoolAlloc(voidpf opaque, uInt items, uInt size) {
    auto* engine = static_cast<TZLibEngine*>(opaque);
    const std::size_t bytes = static_cast<std::size_t>(items) * size;
    for (PoolBlock& block : engine->Pool) {
        if (!block.inUse && block.size == bytes) {
            block.inUse = true;
            return block.memory;
        }
    }
    void* memory = engine->AllocateBlock(bytes);
    if (memory == nullptr) {
        return Z_NULL;
    }
    try {
        engine->Pool.push_back(PoolBlock{bytes, memory, true});
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return Z_NULL;
    }
    return memory;
}

void* TZLibEngine::AllocateBlock(std::size_t bytes) {
    return std::malloc(bytes);
}

void TZLibEngine::PoolFree(voidpf opaque, voidpf address) {
    auto* engine = static_cast<TZLibEngine*>(opaque);
    for (PoolBlock& block : engine->Pool) {
        if (block.memory == address) {
            block.inUse = false;
            return;
        }
    }
}

void TZLibEngine::ResetStream() {
    Stream.zalloc = PoolAlloc;
    Stream.zfree = PoolFree;
    Stream.opaque = this;
    Stream.next_in = InBuffer;
    Stream.avail_in = 0;
    Stream.next_out = OutBuffer;
    Stream.avail_out = kBufferSize;
    Aborted = 0;
    LastResult = Z_OK;
    IoFailed = false;
}

bool TZLibEngine::OpenFiles(const char* source, const char* destination) {
    // The source is opened first so that a missing source never truncates or
    // creates the destination.
    InFile = std::fopen(source, "rb");
    if (InFile == nullptr) {
        return false;
    }
    OutFile = std::fopen(destination, "wb");
    if (OutFile == nullptr) {
        CloseFiles();
        return false;
    }
    // Larger stdio buffers batch the 4096-byte blocks into fewer system calls;
    // the blocks the engine works on stay the same.
    std::setvbuf(InFile, InStdioBuffer, _IOFBF, sizeof(InStdioBuffer));
    std::setvbuf(OutFile, OutStdioBuffer, _IOFBF, sizeof(OutStdioBuffer));
    InSize = MeasureOpenFile(InFile);
    return true;
}

void TZLibEngine::CloseFiles() {
    if (InFile != nullptr) {
        std::fclose(InFile);
        InFile = nullptr;
    }
    if (OutFile != nullptr) {
        // Data still buffered by stdio is written here.
        if (std::fclose(OutFile) != 0) {
            IoFailed = true;
        }
        OutFile = nullptr;
    }
}

void TZLibEngine::ReportStatus() {
    if (Aborted) {
        OnMessage("User abort.");
    } else if (LastResult != Z_OK && LastResult != Z_STREAM_END) {
        OnMessage("ZLib error.");
    } else {
        OnMessage("Success.");
        LastResult = Z_OK;
    }
}

int TZLibEngine::CompressFile(const char* source, const char* destination, int level) {
    ResetStream();
    if (!OpenFiles(source, destination)) {
        return FailOpen();
    }
    // A failed set-up leaves the state null, so the first deflate reports it.
    deflateInit(&Stream, level);
    RunLoops([](z_streamp s, int flush) { return deflate(s, flush); });
    deflateEnd(&Stream);
    return Finish();
}

int TZLibEngine::DecompressFile(const char* source, const char* destination) {
    ResetStream();
    if (!OpenFiles(source, destination)) {
        return FailOpen();
    }
    LastResult = inflateInit(&Stream);
    if (LastResult != Z_OK) {
        OnMessage("ZLib initialization error.");
    }
    LastResult = Z_OK;
    RunLoops([](z_streamp s, int flush) { return inflate(s, flush); });
    inflateEnd(&Stream);
    return Finish();
}

int TZLibEngine::FailOpen() {
    // Nothing was started: no zlib stream is open and no file stays open.
    LastResult = kFileError;
    ReportStatus();
    return kFileError;
}

void TZLibEngine::RunLoops(int (*step)(z_streamp, int)) {
    while (!Aborted && FillInput() > 0) {
        LastResult = step(&Stream, Z_NO_FLUSH);
        FlushOutput();
        if (LastResult != Z_OK) {
            break;
        }
        OnProgress(ProgressPercent());
    }
    while (!Aborted) {
        LastResult = step(&Stream, Z_FINISH);
        if (FlushOutput() == 0 || LastResult != Z_OK) {
            break;
        }
    }
    OnProgress(ProgressPercent());
}

int TZLibEngine::Finish() {
    CloseFiles();
    // A failed read, a block lost to a failed write (even if later writes
    // worked) or data that stdio could not write out on close fail the file.
    if (IoFailed) {
        LastResult = kFileError;
    }
    ReportStatus();
    return Aborted ? kUserAbort : LastResult;
}

int TZLibEngine::FillInput() {
    DrainMessageQueue();
    if (Stream.avail_in == 0) {
        Stream.next_in = InBuffer;
        Stream.avail_in = static_cast<uInt>(std::fread(InBuffer, 1, kBufferSize, InFile));
        // A read error is not the end of the file: the output would be cut short.
        if (std::ferror(InFile)) {
            IoFailed = true;
        }
    }
    return static_cast<int>(Stream.avail_in);
}

int TZLibEngine::FlushOutput() {
    DrainMessageQueue();
    const std::size_t n = kBufferSize - Stream.avail_out;
    if (n == 0) {
        return 0;
    }
    if (std::fwrite(OutBuffer, 1, n, OutFile) < n) {
        LastResult = kFileError;
        IoFailed = true;
        return 0;
    }
    Stream.next_out = OutBuffer;
    Stream.avail_out = kBufferSize;
    return static_cast<int>(n);
}

int TZLibEngine::ProgressPercent() const {
    if (InSize == 0 || Stream.total_in == static_cast<uLong>(InSize)) {
        return 100;
    }
    return static_cast<int>(static_cast<double>(Stream.total_in) * 100.0 / InSize);
}
