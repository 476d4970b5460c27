#pragma once
// A fixed set of worker threads fed by one queue. Each worker owns a database
// connection, opened on its own thread when a task first asks for it (Qt SQL
// connections may be used only by the thread that opened them), and the
// connection's prepared statements.
//
//   WorkerPool pool(8, [&](const QString &name) { return openDatabase(settings, name); });
//   pool.post([](Worker &w) {
//       if (!w.openDatabase()) ... w.openError() ...
//       dispatcher.handle(request, w.db(), &outcome, w.statements());
//   });
//   pool.stop();   // drops what is queued, waits for the tasks running
#include <QSqlDatabase>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace est {

class StatementCache;

using DatabaseFactory = std::function<QSqlDatabase(const QString &connectionName)>;

class Worker {
public:
    Worker(QString connectionName, const DatabaseFactory &open);
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Opens the connection unless it is open; false (and openError()) when it cannot.
    bool openDatabase();
    QString openError() const { return m_openError; }
    QSqlDatabase &db() { return m_db; }
    StatementCache *statements() { return m_statements.get(); }
    void closeDatabase();

private:
    QString m_name;
    const DatabaseFactory &m_open;
    QSqlDatabase m_db;
    std::unique_ptr<StatementCache> m_statements;
    QString m_openError;
};

class WorkerPool {
public:
    using Task = std::function<void(Worker &)>;

    WorkerPool(int size, DatabaseFactory open, const QString &namePrefix = QStringLiteral("est-worker"));
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void post(Task task); // any thread; ignored once stopped
    void stop();          // queued tasks are dropped; returns when the running ones ended
    int size() const { return int(m_threads.size()); }

private:
    void run(int index);

    DatabaseFactory m_open;
    QString m_prefix;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    int m_idle = 0; // workers waiting for a task
    bool m_stopping = false;
    std::vector<QThread *> m_threads;
};

} // namespace est
