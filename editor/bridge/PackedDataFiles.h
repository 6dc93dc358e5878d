#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A data file as the packer takes it into an archive: its name read with the
// packer's chunk name rule (scanf's "%4d-%d_%d_%d": optional white space, a
// signed decimal of at most four characters, "-", then three signed decimals
// split by "_", each after optional white space; the rest of the name is not
// looked at). The second number keeps 32 bits, the third and fourth 16.
struct PackedDataFile {
    QString name;
    int32_t sequence = 0;
    uint32_t numberB = 0;
    uint16_t numberC = 0;
    uint16_t numberD = 0;
};

// Reads `name` (the file name's bytes) with the rule above.
bool ParsePackedName(const QByteArray& name, PackedDataFile& file);

// The files of `folder` that a pack puts into the archive: "*.dat" in any
// case, plain files (links to files too), not hidden, whose names parse. In
// archive order: by sequence, then by name among equal sequences.
QList<PackedDataFile> ListPackedDataFiles(const QString& folder);

// The names of the data files an unpack of the archive at `archivePath` may
// write ("%04d-%d_%d_%d.dat" of each chunk's place and numbers, as the packer
// names them), up to the chunk where the packer stops. Empty when the file
// is no archive.
QStringList UnpackedDataFileNames(const QString& archivePath);
