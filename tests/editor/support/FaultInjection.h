#pragma once

// Failing disks for the writers' tests: a device that takes a given number of
// bytes and fails every write after them, and a file size limit for the whole
// process, under which every write to a real file past the limit fails (for
// root too, unlike a read-only folder).

#include <QByteArray>
#include <QIODevice>

#include <sys/resource.h>
#include <csignal>

class FailingDevice : public QIODevice {
  public:
    explicit FailingDevice(qint64 capacity) : capacity_(capacity) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // The bytes the device took before it failed.
    const QByteArray& Taken() const { return taken_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 room = capacity_ - taken_.size();
        if (room <= 0) {
            return -1;
        }
        const qint64 n = size < room ? size : room;
        taken_.append(data, n);
        return n;
    }

  private:
    qint64 capacity_;
    QByteArray taken_;
};

// Limits the size of every file the process writes to `bytes` (RLIMIT_FSIZE)
// and ignores SIGXFSZ, so a write past the limit fails with EFBIG instead of
// ending the process. Both are restored at the end of the scope.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool Applied() const { return applied_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool applied_ = false;
};
