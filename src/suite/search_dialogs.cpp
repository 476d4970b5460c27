/*
 * Chooses which set of search dialogs is in use and supplies the scripted set, which answers
 * without a window. One shared pointer holds the installed set, and while it is null pickDialogs()
 * falls back to a single Qt object. Each scripted dialog records what it was asked, takes one
 * answer from the front of the queue, checks that its kind fits and resolves it against the
 * dataset's rows. Values that match no row in a multi-selection are reported as failures while the
 * rest of the answer still counts.
 */
#include "suite/search_dialogs.h"

#include "data/client_dataset.h"
#include "suite/search.h"
#include "suite/search_qt_dialogs.h"

#include <QDebug>

namespace est {

namespace {

// Returns a reference to the static pointer, so setPickDialogs() can assign through it.
PickDialogs *&installed() {
    static PickDialogs *d = nullptr;
    return d;
}

// The stored value and the shown text both count, so a script may give either form of a formatted
// field.
bool sameValue(const ClientDataSet &ds, int row, int field, const QString &value) {
    return ds.valueAt(row, field).toString().compare(value, Qt::CaseInsensitive) == 0 ||
           ds.displayTextAt(row, field).compare(value, Qt::CaseInsensitive) == 0;
}

ClientDataSet *dataSetOf(DataSource *source) { return source ? source->dataSet() : nullptr; }

int rowCount(DataSource *source) {
    ClientDataSet *ds = dataSetOf(source);
    return ds && ds->active() ? ds->recordCount() : 0;
}

} // namespace

PickDialogs &pickDialogs() {
    if (PickDialogs *d = installed())
        return *d;
    // Built at first need, so a run that always has a set installed never creates it.
    static QtPickDialogs qt;
    return qt;
}

PickDialogs *setPickDialogs(PickDialogs *d) {
    PickDialogs *old = installed();
    installed() = d;
    return old;
}

ScriptedPickDialogs::ScriptedPickDialogs() : m_previous(setPickDialogs(this)) {}

ScriptedPickDialogs::~ScriptedPickDialogs() {
    // If another set was installed later and is still in use, it stays; restoring here would push
    // it out.
    if (installed() == this)
        setPickDialogs(m_previous);
    for (const QString &f : m_failures)
        qWarning("ScriptedPickDialogs: %s", qPrintable(f));
}

ScriptedPickDialogs &ScriptedPickDialogs::pickWhere(const QString &field, const QString &value) {
    m_answers.append({Answer::Pick, field, {value}});
    return *this;
}

ScriptedPickDialogs &ScriptedPickDialogs::cancel() {
    m_answers.append({Answer::Cancel, {}, {}});
    return *this;
}

ScriptedPickDialogs &ScriptedPickDialogs::markWhere(const QString &field, const QStringList &values) {
    m_answers.append({Answer::Mark, field, values});
    return *this;
}

ScriptedPickDialogs &ScriptedPickDialogs::keepMarks() {
    m_answers.append({Answer::Keep, {}, {}});
    return *this;
}

ScriptedPickDialogs &ScriptedPickDialogs::findWhere(const QString &field, const QString &value) {
    m_answers.append({Answer::Find, field, {value}});
    return *this;
}

void ScriptedPickDialogs::fail(const QString &text) { m_failures.append(text); }

// An answer is removed even when its kind turns out wrong, so the following dialog gets the one
// queued after it.
std::optional<ScriptedPickDialogs::Scripted> ScriptedPickDialogs::next(const QString &what) {
    if (m_answers.isEmpty()) {
        fail(QStringLiteral("%1 shown with no answer queued").arg(what));
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

int ScriptedPickDialogs::pickRow(const PickRequest &request) {
    m_shown.append({Kind::Pick, request.title, request.subtitle, rowCount(request.source), {}, {}, false});
    const QString what = QStringLiteral("pick list \"%1\"").arg(request.title);
    const auto a = next(what);
    if (!a || a->answer == Answer::Cancel)
        return -1;
    if (a->answer != Answer::Pick) {
        fail(QStringLiteral("%1 answered with a multi-selection or find answer").arg(what));
        return -1;
    }
    ClientDataSet *ds = dataSetOf(request.source);
    Field *f = ds ? ds->findField(a->field) : nullptr;
    if (!f) {
        fail(QStringLiteral("%1 has no field %2").arg(what, a->field));
        return -1;
    }
    // f is set only when ds is, so ds can be used here; the first row wins when several match.
    for (int row = 0; row < rowCount(request.source); ++row)
        if (sameValue(*ds, row, f->index(), a->values.value(0)))
            return row;
    fail(QStringLiteral("%1 has no row where %2=%3").arg(what, a->field, a->values.value(0)));
    return -1;
}

std::optional<QStringList> ScriptedPickDialogs::pickKeys(const MultiPickRequest &request) {
    // Recorded before next(), so a dialog with no answer queued still appears in shown().
    m_shown.append({Kind::MultiPick, request.title, request.subtitle, rowCount(request.source), request.marked,
                    request.keyField, request.required});
    const QString what = QStringLiteral("multi-selection \"%1\"").arg(request.title);
    const auto a = next(what);
    if (!a || a->answer == Answer::Cancel)
        return std::nullopt;
    ClientDataSet *ds = dataSetOf(request.source);
    Field *key = ds ? ds->findField(request.keyField) : nullptr;
    if (a->answer == Answer::Keep) {
        // The opening marks, as the dialog would keep them: only keys it shows.
        QStringList keys;
        // A missing key field ends the loop at once and leaves keys empty, which fails below only
        // when a mark is required.
        for (int row = 0; key && row < rowCount(request.source); ++row) {
            const QString k = ds->valueAt(row, key->index()).toString();
            if (request.marked.contains(k) && !keys.contains(k))
                keys << k;
        }
        if (request.required && keys.isEmpty()) {
            fail(QStringLiteral("%1 needs a marked row").arg(what));
            return std::nullopt;
        }
        return keys;
    }
    if (a->answer != Answer::Mark) {
        fail(QStringLiteral("%1 answered with a pick or find answer").arg(what));
        return std::nullopt;
    }
    Field *f = ds ? ds->findField(a->field) : nullptr;
    if (!f || !key) {
        // Names the answer's field if that one is missing, else the key field.
        fail(QStringLiteral("%1 has no field %2").arg(what, f ? request.keyField : a->field));
        return std::nullopt;
    }
    QStringList keys;
    // One flag per asked value. With values "1" and "U" and only a row holding "1", that row's key
    // is returned and a failure is added for "U".
    QList<bool> found(a->values.size(), false);
    for (int row = 0; row < rowCount(request.source); ++row) {
        for (qsizetype i = 0; i < a->values.size(); ++i) {
            if (!sameValue(*ds, row, f->index(), a->values[i]))
                continue;
            found[i] = true;
            const QString k = ds->valueAt(row, key->index()).toString();
            // Several rows or values can lead to the same key, which is listed once, at its first
            // row.
            if (!keys.contains(k))
                keys << k;
        }
    }
    for (qsizetype i = 0; i < a->values.size(); ++i)
        if (!found[i])
            fail(QStringLiteral("%1 has no row where %2=%3").arg(what, a->field, a->values[i]));
    if (request.required && keys.isEmpty()) {
        fail(QStringLiteral("%1 needs a marked row").arg(what));
        return std::nullopt;
    }
    return keys;
}

bool ScriptedPickDialogs::find(ClientDataSet &ds) {
    m_shown.append({Kind::Find, ds.name(), {}, ds.active() ? ds.recordCount() : 0, {}, {}, false});
    const QString what = QStringLiteral("find dialog on %1").arg(ds.name());
    const auto a = next(what);
    if (!a || a->answer == Answer::Cancel)
        return false;
    if (a->answer != Answer::Find) {
        fail(QStringLiteral("%1 answered with a pick or multi-selection answer").arg(what));
        return false;
    }
    Field *f = ds.findField(a->field);
    if (!f) {
        fail(QStringLiteral("%1 has no field %2").arg(what, a->field));
        return false;
    }
    // The same match as the Qt dialog: the start of the shown text.
    const int row = findRow(ds, {f->index()}, a->values.value(0), 0);
    if (row >= 0) {
        if (ds.recNo() != row)
            ds.setRecNo(row);
        // Also true when the dataset already stood on the row and no move was made.
        return true;
    }
    // Not finding is an ordinary outcome of the find dialog.
    return false;
}

} // namespace est
