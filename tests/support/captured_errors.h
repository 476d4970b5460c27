#pragma once
// Errors that reach the event guard, caught instead of shown in a modal box;
// the previous reporter comes back when the catcher goes.
#include "vcl/event_guard.h"

#include <QStringList>

namespace est {

class CapturedErrors {
public:
    CapturedErrors() {
        m_previous = setErrorReporter([this](const QString &m) { messages << m; });
    }
    ~CapturedErrors() { setErrorReporter(m_previous); }
    CapturedErrors(const CapturedErrors &) = delete;
    CapturedErrors &operator=(const CapturedErrors &) = delete;

    QStringList messages;

private:
    ErrorReporter m_previous;
};

} // namespace est
