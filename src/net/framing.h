#pragma once
// Message framing of the wire protocol: a 4-byte unsigned big-endian length N
// followed by N bytes of UTF-8 JSON. Frames above kMaxFrameSize are refused.
#include "data/errors.h"

#include <QByteArray>

namespace est {

constexpr qint64 kMaxFrameSize = 64LL * 1024 * 1024;

// A message past the frame limit, found as soon as it passed it.
class FrameTooLarge : public Error {
public:
    explicit FrameTooLarge(qint64 size);
    qint64 size() const { return m_size; }

private:
    qint64 m_size;
};

// The payload with its length prefix. Throws FrameTooLarge when it exceeds the limit.
QByteArray frame(const QByteArray &payload);
// Appends the length prefix and the payload to out (no copy of a frame).
void appendFrame(QByteArray &out, const QByteArray &payload);
// A frame written in place: beginFrame appends room for the prefix and
// answers where the frame starts; the payload is appended after it; endFrame
// fills the prefix in, or throws FrameTooLarge.
qsizetype beginFrame(QByteArray &out);
void endFrame(QByteArray &out, qsizetype start);

// Cuts frames out of a byte stream that arrives in pieces.
//   FrameReader r;
//   r.append(socket.readAll());
//   QByteArray payload;
//   while (r.next(payload) == FrameReader::Status::Frame) handle(payload);
// After TooLarge the stream cannot be resynchronised: close the connection.
class FrameReader {
public:
    enum class Status { NeedMore, Frame, TooLarge };

    explicit FrameReader(qint64 limit = kMaxFrameSize) : m_limit(limit) {}
    void append(const QByteArray &bytes);
    Status next(QByteArray &payload);
    // Bytes held that do not yet make a frame.
    qint64 pending() const { return m_buffer.size() - m_pos; }
    // Length announced by the frame being received, or -1 before its prefix.
    qint64 announced() const;
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_limit;
};

} // namespace est
