#pragma once

#include "MemorySources.h"

#include <QObject>
#include <QThreadPool>

#include <memory>
#include <mutex>

// Keeps the editor's translation memory and builds it on a thread of its own,
// so no window ever waits for it: a query uses the newest finished build.
class MemoryService : public QObject {
    Q_OBJECT

  public:
    MemoryService();
    ~MemoryService() override;

    // Starts a build of `inputs` and returns at once. A build that has not
    // started when a newer one is asked for is dropped.
    void Rebuild(const MemoryInputs& inputs);
    // The newest finished build; null before the first has finished.
    std::shared_ptr<const MemoryBuild> Current() const;
    // Blocks until every build asked for has finished (tests, benchmarks).
    void WaitForBuilds();

  signals:
    // A build has finished (emitted on the builder's thread).
    void Built();

  private:
    void Run(const MemoryInputs& inputs, quint64 generation);

    mutable std::mutex mutex_;
    std::shared_ptr<const MemoryBuild> current_;
    quint64 requested_ = 0;
    QThreadPool pool_;
};

// The editor's one memory service.
MemoryService& TheMemoryService();
