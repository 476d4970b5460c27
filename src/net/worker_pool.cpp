/*
 * Runs queued tasks in order of arrival on a fixed set of threads, each with its own Worker and
 * connection. post() and run() meet at the queue, and the mutex guards the queue, the idle count
 * and the stop flag; tasks themselves run outside the lock. The destructor goes through stop(), so
 * the threads have ended before they are deleted.
 */
#include "net/worker_pool.h"

#include "net/statement_cache.h"

#include <QThread>

namespace est {

Worker::Worker(QString connectionName, const DatabaseFactory &open) : m_name(std::move(connectionName)), m_open(open) {}

Worker::~Worker() { closeDatabase(); }

bool Worker::openDatabase() {
    if (m_db.isValid() && m_db.isOpen())
        return true;
    // Drops a connection that has closed, freeing its name for the factory to use again.
    closeDatabase();
    try {
        m_db = m_open(m_name);
        m_statements = std::make_unique<StatementCache>(m_db);
        m_openError.clear();
        return true;
    } catch (const std::exception &e) {
        m_openError = QString::fromUtf8(e.what());
        closeDatabase();
        return false;
    }
}

void Worker::closeDatabase() {
    // The order matters: the statements go before their connection, and m_db lets go of it before
    // removeDatabase, which expects no open handle to remain.
    m_statements.reset();
    const bool had = m_db.isValid();
    if (had)
        m_db.close();
    m_db = QSqlDatabase();
    // The contains() test covers a factory that registered the name and then threw, leaving m_db
    // invalid.
    if (had || QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

WorkerPool::WorkerPool(int size, DatabaseFactory open, const QString &namePrefix)
    : m_open(std::move(open)), m_prefix(namePrefix) {
    for (int i = 0; i < std::max(size, 1); ++i) {
        QThread *t = QThread::create([this, i] { run(i); });
        t->setObjectName(QStringLiteral("%1-%2").arg(m_prefix).arg(i + 1));
        m_threads.push_back(t);
        t->start();
    }
}

WorkerPool::~WorkerPool() {
    stop();
    for (QThread *t : m_threads)
        delete t;
}

void WorkerPool::post(Task task) {
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return;
    m_queue.push_back(std::move(task));
    // With no idle worker no wake is needed, because a busy one checks the queue before it sleeps.
    const bool wake = m_idle > 0;
    // Woken after the unlock, the worker does not block again on the mutex.
    lock.unlock();
    if (wake)
        m_wake.notify_one();
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (QThread *t : m_threads)
        t->wait();
}

void WorkerPool::run(int index) {
    // Built on the pool thread itself, so its destructor also closes the connection there.
    Worker worker(QStringLiteral("%1-%2").arg(m_prefix).arg(index + 1), m_open);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            --m_idle;
            if (m_stopping)
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task(worker);
    }
}

} // namespace est
