#pragma once

// Archives built byte by byte for the bridge's tests: the 20-byte header and
// 16-byte chunk headers laid out by hand, each chunk deflated at level 6.

#include <QByteArray>
#include <QList>

#include <zlib.h>

inline QByteArray Level6(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 6);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

inline void PutU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

inline void PutU16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

struct Chunk {
    quint32 b;
    quint16 c;
    quint16 d;
    QByteArray data;
};

inline QByteArray ArchiveHeaderBytes(quint32 version = 3) {
    QByteArray out;
    PutU32(out, 0xDD72DD12u);
    PutU32(out, version);
    out.append(12, '\0');
    return out;
}

// One chunk: its header, then `packed` as its compressed bytes.
inline QByteArray ChunkBytes(const Chunk& chunk, const QByteArray& packed) {
    QByteArray out;
    PutU32(out, chunk.b);
    PutU16(out, chunk.c);
    PutU32(out, static_cast<quint32>(packed.size()));
    PutU16(out, chunk.d);
    PutU32(out, static_cast<quint32>(chunk.data.size()));
    out.append(packed);
    return out;
}

inline QByteArray ArchiveBytes(const QList<Chunk>& chunks, quint32 version = 3) {
    QByteArray out = ArchiveHeaderBytes(version);
    for (const Chunk& chunk : chunks) {
        out.append(ChunkBytes(chunk, Level6(chunk.data)));
    }
    return out;
}
