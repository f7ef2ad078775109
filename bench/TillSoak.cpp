// The many-tills soak, on PostgreSQL only: a store set up by the setup tools (goods, a warehouse
// with stock received, member cards recharged), then eight till processes, each ringing up and
// settling 300 bills of 1 to 20 lines through the till's own bill and settlement (best sellers
// at every till, a few member cards swiped at every till, some bills paid from the card's stored
// value), while a ninth process enters and audits purchase and sales documents of the same goods
// through the back office's audit and tops up the cards swiped at every till. Before that, one
// till alone sells the same bills, for the throughput of a single till.
//
// It prints bills per second of the eight tills and of the one, their ratio, the settlement's
// p50 and p99, what the server's sessions were waiting for while the tills ran, and the checks:
// stock equals its journal per goods and warehouse, every card's balances equal its movements and
// none is below zero, no bill settled twice, no update lost (the stock is what the processes say
// they sold and received), no wait of a till or of the back office over 10 s. Each fault is
// printed, and any fault ends it with exit code 1. Without a server it says so and exits 0.
//
//   bench_till_soak [--tills N] [--bills N] [--office-pause-ms N]
// The back office pauses between its documents (200 ms unless told; 0 audits flat out).
// The processes it starts are itself with "--role till" or "--role audit".

#include "TillSoakPlan.h"
#include "TillSoakRoles.h"
#include "TillSoakStore.h"

#include "common/db/Sql.h"
#include "tests/support/RecordingPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {

using TillSoakStore::Store;

// The longest single settlement, line entry or audit allowed before waitFaults reports a fault.
constexpr double LongestWaitMs = 10000;
// The goals are only printed as met or missed; unlike faults, they never change the exit code.
constexpr double GoalP99Ms = 50;
constexpr double GoalRatio = 5;
// How long each child may take to print "ready" before the run counts it as not ready.
constexpr int ReadySeconds = 120;
// A cap on the tills' run. Past it, the run records a fault and stops waiting.
constexpr int RunMinutes = 30;

// Flushes after each line, so the output shows at once, beside the children's forwarded error
// output.
void say(const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Returns the argument after the flag, or the fallback when the flag is absent or is the last
// argument.
QString option(const QStringList &arguments, const QString &name, const QString &fallback = {})
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Nearest rank on a sorted copy. Of 200 values, p 0.99 takes the 198th smallest; of 5 values, p
// 0.5 takes ceil(2.5) = 3, the middle one. The max with 1 makes p 0 return the smallest.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype rank = std::max<qsizetype>(1, qsizetype(std::ceil(p * double(values.size()))));
    return values.at(rank - 1);
}

// Zero for an empty list, as percentile returns.
double largest(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// What one process wrote into its report file.
struct ProcessReport
{
    QString name;
    // Nanosecond stamps from the report's span line; Phase::seconds divides their difference by
    // 1e9. Zero means no span was read.
    std::int64_t start = 0, end = 0;
    QList<double> settle, entry, audit;
    // Lines per bill, keyed by bill number; its size is the till's count of settled bills.
    QMap<QString, int> billLines;
    QMap<QString, Decimal> moved, paid;
    QStringList offices, said, faults;
    QMap<QString, int> audited; // by kind
    int retried = 0; // bills paid again after the card ran short
    // Stays -1 when the report has no done line; the coordinator prints that as 0 bills settled.
    int done = -1;
};

// Each line is a kind word followed by space-separated fields. Kinds with a fixed field count are
// ignored when the count differs, and unknown kinds are ignored.
ProcessReport readReport(const QString &name, const QString &path)
{
    ProcessReport r;
    r.name = name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A report that cannot be opened becomes this one fault; everything else in the report
        // stays empty.
        r.faults << QStringLiteral("no report");
        return r;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString kind = line.section(u' ', 0, 0);
        const QStringList f = line.split(u' ');
        const QString rest = line.section(u' ', 1);
        if (kind == QLatin1String("span") && f.size() == 3) {
            r.start = f[1].toLongLong();
            r.end = f[2].toLongLong();
        } else if (kind == QLatin1String("settle")) {
            r.settle << f.value(1).toDouble();
        } else if (kind == QLatin1String("entry")) {
            r.entry << f.value(1).toDouble();
        } else if (kind == QLatin1String("audit") && f.size() == 4) {
            r.offices << f[2];
            r.audit << f[3].toDouble();
            ++r.audited[f[1]];
        } else if (kind == QLatin1String("bill") && f.size() == 6) {
            // Only repeats within this till's file are caught here; expectedOf catches a bill
            // settled by two processes.
            if (r.billLines.contains(f[1]))
                r.faults << QStringLiteral("bill %1 settled twice by the same till").arg(f[1]);
            r.billLines[f[1]] = f[2].toInt();
            // Field 5 above 1 means the bill took more than one attempt, and it is counted as
            // retried.
            if (f[5].toInt() > 1)
                ++r.retried;
        } else if (kind == QLatin1String("moved") && f.size() == 3) {
            // Amounts for the same key add up across lines, so one goods item moved several times
            // gives its net movement.
            r.moved[f[1]] += *Decimal::parse(f[2]);
        } else if (kind == QLatin1String("paid") && f.size() == 3) {
            r.paid[f[1]] += *Decimal::parse(f[2]);
        } else if (kind == QLatin1String("said")) {
            r.said << rest;
        } else if (kind == QLatin1String("fault")) {
            r.faults << rest;
        } else if (kind == QLatin1String("done")) {
            r.done = f.value(1).toInt();
        }
    }
    return r;
}

// What the server's sessions of the store were doing, sampled while the tills ran.
struct WaitSamples
{
    int samples = 0;
    int active = 0;        // running a statement
    int idleInTransaction = 0; // between statements of an open transaction: the client's turn
    QMap<QString, int> waits;  // active and waiting, by wait event

    void take(QSqlDatabase db)
    {
        ++samples;
        // Groups the other sessions of this database, excluding the sampling session itself, by
        // state and wait event, with a count for each group.
        QSqlQuery q = Sql::exec(db, "select state, coalesce(wait_event_type,''), coalesce(wait_event,''), count(*) "
                                    "from pg_stat_activity where datname=current_database() and pid<>pg_backend_pid() "
                                    "group by 1,2,3");
        while (q.next()) {
            const QString state = q.value(0).toString();
            const int n = q.value(3).toInt();
            // Counted for every sample, while only active sessions add to the waiting shares
            // below.
            if (state == QLatin1String("idle in transaction"))
                idleInTransaction += n;
            if (state != QLatin1String("active"))
                continue;
            active += n;
            // Sessions with no wait event, or waiting on the client, count as running, not
            // waiting.
            if (!q.value(1).toString().isEmpty() && q.value(1).toString() != QLatin1String("Client"))
                waits[q.value(1).toString() + u'/' + q.value(2).toString()] += n;
        }
    }
    QString text() const
    {
        // Shares are of active session-samples. Example: 100 samples seeing 400 active, 60 of them
        // on one lock event, print 4.00 on average and that event at 15.0%.
        if (samples == 0 || active == 0)
            return QStringLiteral("no samples");
        QStringList parts;
        int waiting = 0;
        for (auto it = waits.cbegin(); it != waits.cend(); ++it)
            waiting += it.value();
        QList<std::pair<int, QString>> sorted;
        for (auto it = waits.cbegin(); it != waits.cend(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // Only the five most frequent wait events are listed, largest first.
        for (const auto &[n, key] : sorted.mid(0, 5))
            parts << QStringLiteral("%1 %2%").arg(key).arg(100.0 * n / active, 0, 'f', 1);
        return QStringLiteral("%1 samples; sessions running a statement %2 on average, in a transaction between statements %3; "
                              "of the running, waiting %4% (%5)")
            .arg(samples)
            .arg(double(active) / samples, 0, 'f', 2)
            .arg(double(idleInTransaction) / samples, 0, 'f', 2)
            .arg(100.0 * waiting / active, 0, 'f', 1)
            .arg(parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", ")));
    }
};

// Where the machine's processors went while the tills ran: the whole machine, the soak's own
// processes (this one, the tills and the back office) and the PostgreSQL server (its postmaster
// with every backend, those ended meanwhile too). What is left is other work on the machine.
class CpuClock
{
public:
    // The server's process is found as the checkpointer's parent. If the server runs elsewhere,
    // the read fails, m_postmaster stays 0, and between() leaves the server out.
    explicit CpuClock(QSqlDatabase db)
    {
        // The postmaster is the parent of the checkpointer, on this machine when the server is.
        const QVariant checkpointer = Sql::scalar(db, "select pid from pg_stat_activity where backend_type='checkpointer'");
        if (const auto stat = statOf(checkpointer.toLongLong()))
            m_postmaster = stat->parent;
    }

    struct Reading
    {
        double machineBusy = 0, machineAll = 0; // ticks of all processors
        double soak = 0;   // seconds
        double server = 0; // seconds
        std::chrono::steady_clock::time_point at;
    };

    Reading read() const
    {
        Reading r;
        r.at = std::chrono::steady_clock::now();
        QFile stat(QStringLiteral("/proc/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            // The first line of /proc/stat sums all processors. After the label, fields 4 and 5
            // are idle and iowait, and everything else counts as busy.
            const QList<QByteArray> f = stat.readLine().simplified().split(' ');
            for (int i = 1; i < f.size(); ++i) {
                r.machineAll += f[i].toDouble();
                if (i != 4 && i != 5) // idle and iowait
                    r.machineBusy += f[i].toDouble();
            }
        }
        // Covers this process and its direct children, the till and back office processes.
        r.soak = treeSeconds(getpid());
        r.server = treeSeconds(m_postmaster);
        return r;
    }

    // "machine busy 7.9 of 8 processors: the soak's processes 3.1, the server 3.5, other work 1.3"
    QString between(const Reading &a, const Reading &b) const
    {
        const double seconds = std::chrono::duration<double>(b.at - a.at).count();
        const int processors = std::max(1, int(sysconf(_SC_NPROCESSORS_ONLN)));
        if (seconds <= 0 || b.machineAll <= a.machineAll)
            return QStringLiteral("no reading");
        // Processors kept busy on average. Example: 8 processors with 900 of 1000 ticks busy give
        // 7.2.
        const double busy = processors * (b.machineBusy - a.machineBusy) / (b.machineAll - a.machineAll);
        const double soak = (b.soak - a.soak) / seconds;
        QString text = QStringLiteral("machine busy %1 of %2 processors: the soak's processes %3")
                           .arg(busy, 0, 'f', 1)
                           .arg(processors)
                           .arg(soak, 0, 'f', 1);
        if (m_postmaster > 0) {
            const double server = (b.server - a.server) / seconds;
            // Other work is busy less soak less server, floored at 0, since sampling at different
            // instants can overshoot.
            text += QStringLiteral(", the server %1, other work %2").arg(server, 0, 'f', 1).arg(std::max(0.0, busy - soak - server), 0, 'f', 1);
        }
        return text;
    }

private:
    struct Stat
    {
        qint64 parent = 0;
        double ticks = 0; // its own and its ended children's
    };
    static std::optional<Stat> statOf(qint64 pid)
    {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray all = file.readAll();
        // The fields after the command's closing parenthesis, from the state on (field 3).
        const QList<QByteArray> f = all.mid(all.lastIndexOf(')') + 2).simplified().split(' ');
        if (f.size() < 15)
            return std::nullopt;
        // Both parents and ticks come from this one record.
        return Stat{f[1].toLongLong(), f[11].toDouble() + f[12].toDouble() + f[13].toDouble() + f[14].toDouble()};
    }
    // The processor time of a process, of its children ended so far and of those still running.
    static double treeSeconds(qint64 root)
    {
        if (root <= 0)
            return 0;
        // The root's own record already holds reaped children, so only living children are added
        // below, scanned from /proc by parent.
        double ticks = statOf(root).value_or(Stat{}).ticks;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            if (const auto stat = statOf(pid); stat && stat->parent == root)
                ticks += stat->ticks;
        }
        // Ticks become seconds at the kernel's clock rate. Only direct children are walked, not
        // grandchildren.
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    qint64 m_postmaster = 0;
};

struct Phase
{
    QList<ProcessReport> tills;
    std::optional<ProcessReport> office;
    WaitSamples waits;
    qint64 deadlocks = 0;
    QString cpu;
    QStringList faults;

    // From the earliest start to the latest end over the tills that reported a span; the back
    // office's span is not included.
    double seconds() const
    {
        std::int64_t first = 0, last = 0;
        for (const ProcessReport &r : tills) {
            if (r.start == 0)
                continue;
            first = first == 0 ? r.start : std::min(first, r.start);
            last = std::max(last, r.end);
        }
        return double(last - first) / 1e9;
    }
    // Counts each till's distinct settled bills.
    int bills() const
    {
        int n = 0;
        for (const ProcessReport &r : tills)
            n += int(r.billLines.size());
        return n;
    }
    double billsPerSecond() const { return seconds() > 0 ? bills() / seconds() : 0; }
    // Concatenates one list-valued field over every till report, as in
    // all(&ProcessReport::settle).
    QList<double> all(QList<double> ProcessReport::*field) const
    {
        QList<double> values;
        for (const ProcessReport &r : tills)
            values += r.*field;
        return values;
    }
};

// A database-wide counter. run() takes it before and after, and keeps the difference as the
// phase's deadlocks.
qint64 deadlocksOf(QSqlDatabase db)
{
    return Sql::scalar(db, "select deadlocks from pg_stat_database where datname=current_database()").toLongLong();
}

class Coordinator
{
public:
    Coordinator(Store &store, int bills, int officePauseMs)
        : m_store(store)
        , m_bills(bills)
        , m_officePauseMs(officePauseMs)
    {
    }

    // Runs the tills given, with the back office beside them or not, until every till is done.
    Phase run(const QList<int> &tills, bool withOffice)
    {
        Phase phase;
        QSqlDatabase db = QSqlDatabase::database(m_store.connection, false);
        // A fresh stop file name per run, so the second phase's back office cannot see a file left
        // by the first.
        const QString stopFile = m_store.root.filePath(QStringLiteral("stop-%1").arg(++m_runs));
        std::vector<std::unique_ptr<QProcess>> processes;
        QStringList names, reports;
        for (int t : tills) {
            names << QStringLiteral("till %1").arg(TillSoakPlan::posId(t));
            reports << m_store.root.filePath(QStringLiteral("run%1-till%2.txt").arg(m_runs).arg(t + 1));
            // Each till gets its own program directory, its index, the bill count and its own
            // report path.
            processes.push_back(start({QStringLiteral("--role"), QStringLiteral("till"), QStringLiteral("--program-dir"), m_store.tillDirs[t],
                                       QStringLiteral("--till"), QString::number(t), QStringLiteral("--bills"), QString::number(m_bills),
                                       QStringLiteral("--out"), reports.last()}));
        }
        if (withOffice) {
            names << QStringLiteral("back office");
            reports << m_store.root.filePath(QStringLiteral("run%1-office.txt").arg(m_runs));
            processes.push_back(start({QStringLiteral("--role"), QStringLiteral("audit"), QStringLiteral("--program-dir"), m_store.officeDir,
                                       QStringLiteral("--stop"), stopFile, QStringLiteral("--pause-ms"), QString::number(m_officePauseMs),
                                       QStringLiteral("--out"), reports.last()}));
        }
        // Every process must print ready. If any fails, all are sent "stop" instead of "go", so no
        // partial run is measured.
        bool allReady = true;
        for (std::size_t i = 0; i < processes.size(); ++i) {
            if (!awaitReady(*processes[i])) {
                phase.faults << names[int(i)] + QStringLiteral(" did not get ready");
                allReady = false;
            }
        }
        const qint64 deadlocksBefore = deadlocksOf(db);
        const CpuClock cpu(db);
        // The processor reading starts just before "go" is sent, so setup time stays out of it.
        const CpuClock::Reading started = cpu.read();
        for (auto &p : processes) {
            p->write(allReady ? "go\n" : "stop\n");
            p->waitForBytesWritten(5000);
            // Closing the input after one command ends the conversation with the child.
            p->closeWriteChannel();
        }
        // The tills run; the server is watched meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(RunMinutes);
        const std::size_t tillCount = std::size_t(tills.size());
        for (;;) {
            bool running = false;
            // Only the tills decide when the run ends; the back office keeps going until the stop
            // file appears. waitForFinished(10) also paces the loop.
            for (std::size_t i = 0; i < tillCount; ++i) {
                if (processes[i]->state() != QProcess::NotRunning && !processes[i]->waitForFinished(10))
                    running = true;
            }
            if (!running) {
                phase.cpu = cpu.between(started, cpu.read());
                break;
            }
            // On timeout, no processor reading is taken; the processes still running get the stop
            // file and up to 120 s below.
            if (std::chrono::steady_clock::now() > deadline) {
                phase.faults << QStringLiteral("the tills did not finish within %1 minutes").arg(RunMinutes);
                break;
            }
            // About one server sample every 40 ms, plus the time the polls above take.
            phase.waits.take(db);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        // Creating the empty file is the signal for the back office to finish.
        QFile(stopFile).open(QIODevice::WriteOnly);
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess &p = *processes[i];
            // A child that has not ended after 120 s is a fault and is killed; one that ended
            // badly is reported with its exit code.
            if (p.state() != QProcess::NotRunning && !p.waitForFinished(120000)) {
                phase.faults << names[int(i)] + QStringLiteral(" did not stop");
                p.kill();
                p.waitForFinished(5000);
            } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                phase.faults << names[int(i)] + QStringLiteral(" ended with exit code %1").arg(p.exitCode());
            }
        }
        // Counted after every child has stopped, so deadlocks of the back office's last documents
        // count too.
        phase.deadlocks = deadlocksOf(db) - deadlocksBefore;
        for (int i = 0; i < names.size(); ++i) {
            ProcessReport r = readReport(names[i], reports[i]);
            for (const QString &fault : std::as_const(r.faults))
                phase.faults << names[i] + QStringLiteral(": ") + fault;
            for (const QString &said : std::as_const(r.said))
                phase.faults << names[i] + QStringLiteral(" was told: ") + said;
            // Names were added tills first and back office last, so an index below the till count
            // identifies a till.
            if (i < tills.size()) {
                // A till must report exactly the asked number of bills as done.
                if (r.done != m_bills)
                    phase.faults << names[i] + QStringLiteral(" settled %1 of %2 bills").arg(std::max(r.done, 0)).arg(m_bills);
                phase.tills << r;
            } else {
                phase.office = r;
            }
        }
        return phase;
    }

private:
    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto p = std::make_unique<QProcess>();
        // The child is this same executable, switched by the --role argument main reads.
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(arguments);
        // The child's error output passes through to ours; its standard output stays readable, for
        // the ready line.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The cashier password reaches the child through its environment, under the name
        // TillSoakPlan gives.
        environment.insert(QString::fromLatin1(TillSoakPlan::CashierPasswordVariable), m_store.cashierPassword);
        p->setProcessEnvironment(environment);
        p->start();
        return p;
    }

    static bool awaitReady(QProcess &p)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ReadySeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            // Lines other than "ready" are skipped. A child that exits first, or is silent for
            // ReadySeconds, is not ready.
            while (p.canReadLine()) {
                if (p.readLine().trimmed() == "ready")
                    return true;
            }
            if (p.state() == QProcess::NotRunning)
                return false;
            p.waitForReadyRead(200);
        }
        return false;
    }

    Store &m_store;
    int m_bills;
    int m_officePauseMs;
    int m_runs = 0;
};

QString ms(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

void describe(const QString &title, const Phase &phase)
{
    // Settlement and line entry times pooled over every till of the phase.
    const QList<double> settle = phase.all(&ProcessReport::settle);
    const QList<double> entry = phase.all(&ProcessReport::entry);
    int retried = 0;
    for (const ProcessReport &r : phase.tills)
        retried += r.retried;
    // Bills per second use the tills' own span, so setup and stopping are not included.
    say(QStringLiteral("%1: %2 bills in %3 s = %4 bills/s")
            .arg(title)
            .arg(phase.bills())
            .arg(phase.seconds(), 0, 'f', 2)
            .arg(phase.billsPerSecond(), 0, 'f', 1));
    say(QStringLiteral("  settlement: %1 runs, p50 %2, p99 %3, longest %4; bills paid again after the card ran short: %5")
            .arg(settle.size())
            .arg(ms(percentile(settle, 0.5)), ms(percentile(settle, 0.99)), ms(largest(settle)))
            .arg(retried));
    say(QStringLiteral("  line entry: %1 lines, p50 %2, p99 %3, longest %4")
            .arg(entry.size())
            .arg(ms(percentile(entry, 0.5)), ms(percentile(entry, 0.99)), ms(largest(entry))));
    if (phase.office)
        say(QStringLiteral("  back office alongside: %1 purchases, %2 sales and %3 card top-ups audited, p50 %4, p99 %5, longest %6")
                .arg(phase.office->audited.value(QStringLiteral("purchase")))
                .arg(phase.office->audited.value(QStringLiteral("sale")))
                .arg(phase.office->audited.value(QStringLiteral("recharge")))
                .arg(ms(percentile(phase.office->audit, 0.5)), ms(percentile(phase.office->audit, 0.99)),
                     ms(largest(phase.office->audit))));
    say(QStringLiteral("  server: %1; deadlocks %2").arg(phase.waits.text()).arg(phase.deadlocks));
    say(QStringLiteral("  processors: %1").arg(phase.cpu));
}

// What the processes of both runs say they did, for the checks of the store.
TillSoakStore::Expected expectedOf(const QList<const Phase *> &phases, QStringList &faults)
{
    // Gathers stock moved, stored value paid, bill lines and office documents over both phases, to
    // compare with what the store holds.
    TillSoakStore::Expected expected;
    QMap<QString, QString> settledBy;
    for (const Phase *phase : phases) {
        QList<const ProcessReport *> reports;
        for (const ProcessReport &r : phase->tills)
            reports << &r;
        if (phase->office)
            reports << &*phase->office;
        for (const ProcessReport *r : reports) {
            for (auto it = r->moved.cbegin(); it != r->moved.cend(); ++it)
                expected.stockMoved[it.key()] += it.value();
            for (auto it = r->paid.cbegin(); it != r->paid.cend(); ++it)
                expected.storedValuePaid[it.key()] += it.value();
            for (auto it = r->billLines.cbegin(); it != r->billLines.cend(); ++it) {
                // A bill number already claimed by any earlier report, in either phase, is a fault
                // naming both processes.
                if (settledBy.contains(it.key()))
                    faults << QStringLiteral("bill %1 settled by %2 and by %3").arg(it.key(), settledBy.value(it.key()), r->name);
                settledBy[it.key()] = r->name;
                expected.billLines[it.key()] = it.value();
            }
            expected.officeDocuments += r->offices;
        }
        for (int i = 0; i < phase->tills.size(); ++i) {
            const ProcessReport &r = phase->tills[i];
            // The till index comes from the name's number less 101: "till 103" gives 2.
            const int till = r.name.section(u' ', 1).toInt() - 101;
            // Each till's moved amounts are negated onto its cashier's expected total.
            for (auto it = r.moved.cbegin(); it != r.moved.cend(); ++it)
                expected.soldByCashier[TillSoakPlan::cashierName(till)] -= it.value();
        }
    }
    return expected;
}

// Compares only the longest wait of each kind with LongestWaitMs, and reports at most one fault
// per kind.
QStringList waitFaults(const Phase &phase, const QString &title)
{
    QStringList faults;
    const double settle = largest(phase.all(&ProcessReport::settle));
    const double entry = largest(phase.all(&ProcessReport::entry));
    if (settle > LongestWaitMs)
        faults << QStringLiteral("%1: a settlement took %2").arg(title, ms(settle));
    if (entry > LongestWaitMs)
        faults << QStringLiteral("%1: a line entry took %2").arg(title, ms(entry));
    if (phase.office && largest(phase.office->audit) > LongestWaitMs)
        faults << QStringLiteral("%1: an audit took %2").arg(title, ms(largest(phase.office->audit)));
    return faults;
}

int coordinate(const QStringList &arguments)
{
    // The till count is clamped to 1 through DefaultTills, so --tills 0 runs one. Bills are at
    // least 1, and a negative pause becomes 0.
    const int tills = std::clamp(option(arguments, QStringLiteral("--tills"), QString::number(TillSoakPlan::DefaultTills)).toInt(), 1,
                                 TillSoakPlan::DefaultTills);
    const int bills = std::max(1, option(arguments, QStringLiteral("--bills"), QString::number(TillSoakPlan::DefaultBills)).toInt());
    const int officePauseMs = std::max(0, option(arguments, QStringLiteral("--office-pause-ms"), QStringLiteral("200")).toInt());
    // With no server, or one that does not answer, it prints why and exits 0, so it runs
    // harmlessly where PostgreSQL is absent.
    if (!TillSoakStore::serverOf(QStringLiteral("postgres"))) {
        say(QStringLiteral("bench_till_soak: skipped: no PostgreSQL server (run under scripts/with-test-postgres.sh, as make bench does)"));
        return 0;
    }
    if (const std::optional<QString> silent = TillSoakStore::serverSilence()) {
        say(QStringLiteral("bench_till_soak: skipped: the PostgreSQL server does not answer: ") + QString(*silent).simplified());
        return 0;
    }
    RecordingPrompt prompt; // the setting up speaks to nobody
    Store store;
    say(QStringLiteral("bench_till_soak: %1 tills x %2 bills of 1-%3 lines on PostgreSQL %4, the back office auditing alongside "
                       "(%5 ms between its documents)")
            .arg(tills)
            .arg(bills)
            .arg(TillSoakPlan::MaxLines)
            .arg(TillSoakStore::serverOf(QStringLiteral("postgres"))->server)
            .arg(officePauseMs));
    // A store that cannot be set up is dropped and ends the run with exit code 1 before any till
    // starts.
    if (const std::optional<QString> failed = TillSoakStore::create(store, tills)) {
        say(QStringLiteral("FAULT: the store could not be set up: ") + *failed);
        TillSoakStore::drop(store);
        return 1;
    }

    Coordinator coordinator(store, bills, officePauseMs);
    // Till 0 alone without the back office comes first; its rate is the baseline for the ratio.
    const Phase alone = coordinator.run({0}, false);
    QList<int> all;
    for (int t = 0; t < tills; ++t)
        all << t;
    const Phase many = coordinator.run(all, true);

    describe(QStringLiteral("one till alone"), alone);
    describe(QStringLiteral("%1 tills with the back office").arg(tills), many);
    // The ratio is 0 when the lone till had no measurable rate. Example: 40 bills/s against 8
    // gives 5.00.
    const double ratio = alone.billsPerSecond() > 0 ? many.billsPerSecond() / alone.billsPerSecond() : 0;
    say(QStringLiteral("ratio: %1 tills sell %2x the bills per second of one").arg(tills).arg(ratio, 0, 'f', 2));

    QStringList faults = alone.faults + many.faults;
    faults += waitFaults(alone, QStringLiteral("one till alone"));
    faults += waitFaults(many, QStringLiteral("%1 tills").arg(tills));
    const TillSoakStore::Expected expected = expectedOf({&alone, &many}, faults);
    // The store checks may throw; that becomes a fault instead of ending the program before the
    // store is dropped.
    try {
        faults += TillSoakStore::check(QSqlDatabase::database(store.connection, false), store, expected);
    } catch (const std::exception &e) {
        faults << QStringLiteral("the checks could not read the store: ") + QString::fromUtf8(e.what());
    }
    say(QStringLiteral("checks: stock = journal per goods and warehouse; card balances = movements, none below zero; "
                       "no bill settled twice; no lost update; no wait over 10 s: %1")
            .arg(faults.isEmpty() ? QStringLiteral("passed") : QStringLiteral("%1 faults").arg(faults.size())));
    for (const QString &fault : std::as_const(faults))
        say(QStringLiteral("FAULT: ") + fault);

    // The p99 goal uses only the many-tills phase.
    const double p99 = percentile(many.all(&ProcessReport::settle), 0.99);
    say(QStringLiteral("goals: settlement p99 %1 < %2: %3; %4 tills >= %5x one: %6")
            .arg(ms(p99))
            .arg(GoalP99Ms)
            .arg(p99 < GoalP99Ms ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(tills)
            .arg(GoalRatio)
            .arg(ratio >= GoalRatio ? QStringLiteral("met") : QStringLiteral("missed")));
    // The store is dropped whether the checks passed or not, and any fault gives exit code 1.
    TillSoakStore::drop(store);
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // A child process takes its role here. With no --role, this is the coordinating process.
    const QString role = option(arguments, QStringLiteral("--role"));
    if (role == QLatin1String("till"))
        return TillSoakRoles::runTill(arguments);
    if (role == QLatin1String("audit"))
        return TillSoakRoles::runAudit(arguments);
    return coordinate(arguments);
}
