#pragma once

#include <QString>

// Switches the process's current directory for the length of a scope and
// switches back when the scope ends, on every path out. Neither step checks
// for success: a failed switch leaves the operation in whatever folder is
// current, as the callers expect.
class ScopedCurrentDirectory {
  public:
    // Records only: for operations (file dialogs) that may change the current
    // directory by themselves.
    ScopedCurrentDirectory();
    // Records, then makes `folder` current.
    explicit ScopedCurrentDirectory(const QString& folder);
    ~ScopedCurrentDirectory();

    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

    // Whether the switch of the switching form succeeded (always true for the
    // recording form). Callers that must not work in the wrong folder look.
    bool Switched() const { return switched_; }

  private:
    QString saved_;
    bool switched_ = true;
};
