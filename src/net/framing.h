#pragma once
// Message framing of the wire protocol: a 4-byte unsigned big-endian length N
// followed by N bytes of UTF-8 JSON. Frames above kMaxFrameSize are refused.
#include "data/errors.h"

#include <QByteArray>

class QIODevice;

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

// The client's side: one frame read from a device straight into a buffer of
// the size its prefix announces, so the payload is neither grown nor copied.
// The peer is the server the client chose to call; the limit still holds.
//   FrameReceiver r;
//   while (r.readFrom(socket) == FrameReader::Status::NeedMore) wait for readyRead;
//   QByteArray payload = r.take();
// No byte beyond the frame is read: what follows stays in the device.
class FrameReceiver {
public:
    using Status = FrameReader::Status;

    explicit FrameReceiver(qint64 limit = kMaxFrameSize) : m_limit(limit) {}
    Status readFrom(QIODevice &device);
    // The payload once readFrom said Frame; the receiver is ready for the next frame.
    QByteArray take();
    // Length announced by the frame being received, or -1 before its prefix.
    qint64 announced() const { return m_prefixBytes == 4 ? m_length : -1; }

private:
    qint64 m_limit;
    char m_prefix[4] = {};
    int m_prefixBytes = 0;
    qint64 m_length = 0;
    QByteArray m_payload;
    qint64 m_filled = 0;
};

} // namespace est
