#pragma once
// The text of a PDF as pdftotext reads it (poppler-utils), one page per
// form feed; empty with the reason in *error when it cannot be read.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace est12000::test {

inline bool havePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QString pdfText(const QString &path, QString *error = nullptr) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace est12000::test
