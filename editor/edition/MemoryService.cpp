/*
 * Runs memory builds one after another on a pool thread, numbering the requests so that an
 * overtaken one can drop out, and shares the requested number and the newest result under one
 * mutex.
 */
#include "MemoryService.h"

MemoryService::MemoryService() {
    // One build at a time: a newer request waits, and an older one waiting
    // behind it is dropped.
    pool_.setMaxThreadCount(1);
}

MemoryService::~MemoryService() {
    // Pool tasks hold `this`, so they must end before the members go.
    pool_.waitForDone();
}

void MemoryService::Rebuild(const MemoryInputs& inputs) {
    quint64 generation = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        generation = ++requested_;
    }
    pool_.start([this, inputs, generation] { Run(inputs, generation); });
}

void MemoryService::Run(const MemoryInputs& inputs, quint64 generation) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (generation != requested_) {
            return;
        }
    }
    // Built outside the mutex, so Current does not wait for it.
    auto build = std::make_shared<const MemoryBuild>(BuildMemory(inputs));
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(build);
    }
    // Emitted unlocked: a directly connected slot may call Current.
    emit Built();
}

std::shared_ptr<const MemoryBuild> MemoryService::Current() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

void MemoryService::WaitForBuilds() {
    pool_.waitForDone();
}

MemoryService& TheMemoryService() {
    static MemoryService service;
    return service;
}
