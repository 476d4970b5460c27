#pragma once
// The two exceptions that cross the layers.
//  - Abort: ends the current operation silently; the event guard swallows it.
//  - Error: a message for the operator; the event guard shows it in the
//    standard error dialog.
#include <QString>
#include <exception>
#include <string>

namespace est {

class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Abort"; }
};

class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace est
