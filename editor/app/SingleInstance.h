#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the editor from starting for the same user: a lock
// file named after the program in the user's runtime folder, held until exit.
// A lock left by a crashed copy is taken over, since its process is gone, and
// so is one that names this process's own id while nobody holds it.
class SingleInstanceLock {
  public:
    explicit SingleInstanceLock(const QString& name);
    // True when this process now holds the lock.
    bool TryLock();
    QString FilePath() const { return path_; }

  private:
    bool TakeOverLeftLock();

    QString path_;
    QLockFile lock_;
};

inline constexpr char kSingleInstanceName[] = "Lorewright";
QString SingleInstanceRefusalMessage();
