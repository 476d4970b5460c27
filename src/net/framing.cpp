/*
 * Writes and reads length-prefixed messages. On the write side, a finished payload is copied
 * behind its prefix, or room for the prefix is reserved first and filled in once the payload has
 * been appended. On the read side, bytes gather in one buffer with a read offset, so frames that
 * arrived together are cut out one after another without moving the rest each time.
 */
#include "net/framing.h"

#include "data/errors.h"

#include <QtEndian>

namespace est {

namespace {
quint32 readLength(const char *p) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(p));
}
} // namespace

FrameTooLarge::FrameTooLarge(qint64 size)
    : Error(QStringLiteral("Mensagem de %1 bytes excede o limite de %2 bytes.").arg(size).arg(kMaxFrameSize)),
      m_size(size) {}

qsizetype beginFrame(QByteArray &out) {
    const qsizetype start = out.size();
    out.append(4, '\0');
    return start;
}

void endFrame(QByteArray &out, qsizetype start) {
    // The four prefix bytes are not counted. On a throw the reserved room and the payload stay in
    // out, so it does not hold a finished frame.
    const qint64 size = out.size() - start - 4;
    if (size > kMaxFrameSize)
        throw FrameTooLarge(size);
    qToBigEndian<quint32>(quint32(size), reinterpret_cast<uchar *>(out.data() + start));
}

void appendFrame(QByteArray &out, const QByteArray &payload) {
    if (payload.size() > kMaxFrameSize)
        throw FrameTooLarge(payload.size());
    uchar prefix[4];
    qToBigEndian<quint32>(quint32(payload.size()), prefix);
    out.reserve(out.size() + 4 + payload.size());
    out.append(reinterpret_cast<const char *>(prefix), 4);
    out.append(payload);
}

QByteArray frame(const QByteArray &payload) {
    QByteArray out;
    appendFrame(out, payload);
    return out;
}

void FrameReader::append(const QByteArray &bytes) {
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    if (m_buffer.isEmpty()) {
        m_buffer = bytes; // implicit sharing: no copy for the common single-read frame
        return;
    }
    // Grows with what has arrived (appending is amortised), never with what a
    // prefix announces: a peer that announces 64 MiB and sends little holds little.
    m_buffer.append(bytes);
}

qint64 FrameReader::announced() const {
    if (m_buffer.size() - m_pos < 4)
        return -1;
    // Widened to signed 64 bits, so a prefix of FF FF FF FF gives 4294967295 and cannot be
    // mistaken for the -1 above.
    return readLength(m_buffer.constData() + m_pos);
}

FrameReader::Status FrameReader::next(QByteArray &payload) {
    const qint64 len = announced();
    if (len < 0)
        return Status::NeedMore;
    // Tested before waiting for the payload, so four bytes are enough to refuse. Nothing is
    // consumed: next() keeps answering TooLarge until clear().
    if (len > m_limit)
        return Status::TooLarge;
    if (m_buffer.size() - m_pos - 4 < len)
        return Status::NeedMore;
    // The buffer holds exactly one frame, e.g. length 5 and 9 bytes held.
    if (m_pos == 0 && m_buffer.size() == 4 + len) {
        payload = m_buffer.mid(4);
        m_buffer.clear();
        return Status::Frame;
    }
    payload = m_buffer.mid(m_pos + 4, len);
    m_pos += 4 + len;
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 1024 * 1024) {
        // Consumed bytes are dropped only once they pass 1 MiB; doing it for each small frame
        // would move the remainder every time.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    return Status::Frame;
}

void FrameReader::clear() {
    m_buffer.clear();
    m_pos = 0;
}

} // namespace est
