#pragma once
// The dialogs behind the searches: the pick list (one row), the
// multi-selection (rows marked by their key) and the find dialog. The
// application uses the Qt dialogs; tests install ScriptedPickDialogs, which
// records every dialog asked for and answers from a queue:
//
//     ScriptedPickDialogs picks;              // installed while it lives
//     picks.pickWhere("CDFILIAL", "0002");    // the next pick list picks that row
//     picks.markWhere("CDSERIEENTR", {"1", "U"});
//     ... drive the screen ...
//     QVERIFY2(picks.failures().isEmpty(), qPrintable(picks.failures().join('\n')));
//
// A dialog that finds the queue empty, an answer of the wrong kind, or an
// answer that names no row is recorded as a failure and answered as
// cancelled, so the test goes on and then fails clearly.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace est {

class ClientDataSet;
class DataSource;

struct PickRequest {
    DataSource *source = nullptr;
    QString title;    // the window title
    QString subtitle; // a line above the list; may be empty
    bool searchAllColumns = false; // typing searches every column, not only the chosen one
    bool startAtCurrent = true;    // the list opens on the dataset's current row, else on the first
};

struct MultiPickRequest {
    DataSource *source = nullptr;
    QString keyField;    // the field whose values identify the rows
    QString title;
    QString subtitle;
    QStringList marked;  // keys marked when the dialog opens
    bool required = false; // confirming needs at least one marked row
};

class PickDialogs {
public:
    virtual ~PickDialogs() = default;
    // The row picked, or -1 when cancelled. The dataset may be anywhere afterwards.
    virtual int pickRow(const PickRequest &request) = 0;
    // The keys of the rows marked when confirmed, in the dataset's order;
    // nothing when cancelled.
    virtual std::optional<QStringList> pickKeys(const MultiPickRequest &request) = 0;
    // Lets the operator find records in ds, leaving it on the last one found;
    // true when one was found.
    virtual bool find(ClientDataSet &ds) = 0;
};

// The dialogs in use: the ones set last, else the Qt dialogs.
PickDialogs &pickDialogs();
// Installs d (nullptr: back to the Qt dialogs); returns the previous one
// (nullptr when it was the default). The caller keeps ownership.
PickDialogs *setPickDialogs(PickDialogs *d);

class ScriptedPickDialogs : public PickDialogs {
public:
    enum class Kind { Pick, MultiPick, Find };
    struct Shown {
        Kind kind = Kind::Pick;
        QString title;
        QString subtitle;
        int rows = 0;          // rows of the dataset when it opened
        QStringList marked;    // MultiPick: the keys marked when it opened
        QString keyField;      // MultiPick
        bool required = false; // MultiPick
    };

    ScriptedPickDialogs();  // installs itself
    ~ScriptedPickDialogs() override; // puts the previous dialogs back
    ScriptedPickDialogs(const ScriptedPickDialogs &) = delete;
    ScriptedPickDialogs &operator=(const ScriptedPickDialogs &) = delete;

    // Answers of the next dialogs, in order. Values are compared with the
    // field's value or display text, without regard to case.
    ScriptedPickDialogs &pickWhere(const QString &field, const QString &value);
    ScriptedPickDialogs &cancel();
    // Confirms a multi-selection with exactly the rows whose field holds one
    // of the values marked (no values: nothing marked).
    ScriptedPickDialogs &markWhere(const QString &field, const QStringList &values);
    // Confirms a multi-selection with the marks it opened with.
    ScriptedPickDialogs &keepMarks();
    ScriptedPickDialogs &findWhere(const QString &field, const QString &value);

    int pendingAnswers() const { return int(m_answers.size()); }
    const QList<Shown> &shown() const { return m_shown; }
    const QStringList &failures() const { return m_failures; }

    int pickRow(const PickRequest &request) override;
    std::optional<QStringList> pickKeys(const MultiPickRequest &request) override;
    bool find(ClientDataSet &ds) override;

private:
    enum class Answer { Pick, Cancel, Mark, Keep, Find };
    struct Scripted {
        Answer answer = Answer::Cancel;
        QString field;
        QStringList values;
    };
    std::optional<Scripted> next(const QString &what);
    void fail(const QString &text);

    PickDialogs *m_previous = nullptr;
    QList<Scripted> m_answers;
    QList<Shown> m_shown;
    QStringList m_failures;
};

} // namespace est
