/*
 * Both constructors record the current directory before anything changes it; the destructor
 * returns there even after a failed switch.
 */
#include "ScopedCurrentDirectory.h"

#include <QDir>

ScopedCurrentDirectory::ScopedCurrentDirectory() : saved_(QDir::currentPath()) {}

ScopedCurrentDirectory::ScopedCurrentDirectory(const QString& folder)
    : saved_(QDir::currentPath()) {
    switched_ = QDir::setCurrent(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    QDir::setCurrent(saved_);
}
