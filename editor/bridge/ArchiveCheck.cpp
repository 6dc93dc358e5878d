#include "ArchiveCheck.h"

#include "CffArchiveReader.h"
#include "PackedDataFiles.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

bool SameNumbers(const PackedDataFile& file, const CffChunkHeader& header) {
    return file.numberB == header.NumberB && file.numberC == header.NumberC &&
           file.numberD == header.NumberD;
}

// Inflates the chunk at the archive's position and compares it with `path`,
// piece by piece, without holding either whole.
bool ChunkEquals(CffArchiveReader& reader, const CffChunkHeader& header, const QString& path) {
    QFile data(path);
    if (!data.open(QIODevice::ReadOnly) || data.size() != qint64{header.UnpackedSize}) {
        return false;
    }
    QByteArray expected;
    const bool inflated = reader.InflateChunk(header, [&](const char* bytes, qsizetype size) {
        expected = data.read(size);
        return expected.size() == size && std::memcmp(expected.constData(), bytes, size) == 0;
    });
    return inflated && data.atEnd();
}

// Finds the file among the unused ones of `files`' first unused sequence that
// this chunk holds: the pack sorts by sequence alone, so files of one sequence
// may come in any order. Returns its index, or -1.
qsizetype MatchChunk(QFile& archive, CffArchiveReader& reader, const CffChunkHeader& header,
                     const QDir& folder, const QList<PackedDataFile>& files, QList<bool>& used) {
    const qsizetype first = used.indexOf(false);
    const qint64 chunkStart = archive.pos();
    for (qsizetype i = first; i >= 0 && i < files.size(); ++i) {
        if (files[i].sequence != files[first].sequence) {
            break;
        }
        if (used[i] || !SameNumbers(files[i], header)) {
            continue;
        }
        if (!archive.seek(chunkStart)) {
            return -1;
        }
        if (ChunkEquals(reader, header, folder.filePath(files[i].name))) {
            used[i] = true;
            return i;
        }
    }
    return -1;
}

}  // namespace

ArchiveCheckResult CheckPackedArchive(const QString& archivePath, const QString& workFolder) {
    QFile archive(archivePath);
    CffArchiveReader reader(archive);
    if (!archive.open(QIODevice::ReadOnly) || !reader.ReadArchiveHeader()) {
        return {};
    }
    const QDir folder(workFolder);
    const QList<PackedDataFile> files = ListPackedDataFiles(workFolder);
    QList<bool> used(files.size(), false);
    CffChunkHeader header;
    for (;;) {
        const CffArchiveReader::Next step = reader.NextChunk(header);
        if (step == CffArchiveReader::Next::End) {
            break;
        }
        // Named for the user: the file the pack should have written next.
        const qsizetype expected = used.indexOf(false);
        const QString name = expected >= 0 ? files[expected].name : QString();
        if (step == CffArchiveReader::Next::Broken || expected < 0 ||
            MatchChunk(archive, reader, header, folder, files, used) < 0) {
            return {false, name};
        }
    }
    const qsizetype missing = used.indexOf(false);
    if (missing >= 0) {
        return {false, files[missing].name};
    }
    return {true, QString()};
}
