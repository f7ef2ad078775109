/*
 * Runs the two worker roles of the many-tills soak. A till process sells its planned bills through
 * the keyboard checkout and the till settlement. A back-office process keeps entering and auditing
 * purchase and sales documents, and tops up the shared cards, while the tills run. Each role
 * writes a report file one flushed line at a time, prints "ready" and starts only on "go", then
 * records its timings, each bill or document, its span on the steady clock and its net stock
 * movement per goods code. Till must be started before it sells, and finish writes its totals once
 * the bills are done.
 */
#include "TillSoakRoles.h"

#include "TillSoakPlan.h"

#include "backoffice/cards/RechargeAudit.h"
#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/DocumentEntry.h"
#include "backoffice/documents/PurchaseRules.h"
#include "backoffice/documents/SalesRules.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/posting/StockPosting.h"
#include "common/settings/SettingDefinitions.h"
#include "common/settings/Settings.h"
#include "pos/core/CashierShift.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/MemberConnection.h"
#include "pos/core/PaymentAmounts.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillSettings.h"
#include "pos/core/TillSettlement.h"
#include "tests/support/RecordingPrompt.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

namespace TillSoakRoles {

namespace {

using Clock = std::chrono::steady_clock;

// The span lines use nanoseconds on the steady clock, so they compare only with other readings of
// that same clock and not with wall time.
std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Milliseconds with a fraction; the report prints them with three decimals, e.g. 1.234.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Gives the argument that follows the flag, or the fallback when the flag is absent or is the last
// argument. For example, {"--till","3"} gives "3" and {"--till"} gives the fallback. With the
// empty default, toInt gives 0, so a missing --till runs till 0.
QString option(const QStringList &arguments, const QString &name, const QString &fallback = {})
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// The report file of the process; every fact goes out at once, so a process that dies leaves
// what it did up to then.
class Report
{
public:
    explicit Report(const QString &path)
        : m_file(path)
    {
        // Both roles check ok() before anything else and exit with 2 when the file could not be
        // opened.
        m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        m_out.setDevice(&m_file);
    }
    bool ok() const { return m_ok; }
    void line(const QString &text)
    {
        m_out << text << '\n';
        // Flushing after every line is what lets a crashed process leave its report up to the last
        // fact.
        m_out.flush();
    }
    void fault(const QString &text) { line(QStringLiteral("fault ") + text); }
    // What the prompt service was told since the last look, as unexpected words.
    void said(RecordingPrompt &prompt)
    {
        // Newlines are replaced so that each prompt message stays on a single report line.
        for (const QString &text : prompt.texts())
            line(QStringLiteral("said ") + QString(text).replace(u'\n', u' '));
        // Clearing the messages after writing them keeps the next call from reporting them again.
        prompt.messages.clear();
    }
    void moved(const QMap<QString, Decimal> &byGoods)
    {
        // A QMap iterates in key order, so the moved lines come out sorted by goods code.
        for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it)
            line(QStringLiteral("moved %1 %2").arg(it.key(), it.value().toString()));
    }

private:
    QFile m_file;
    QTextStream m_out;
    bool m_ok = false;
};

// Tells the coordinator the process is set up and waits for the start; false when the input
// closed first (the coordinator gave up).
bool readyAndWait()
{
    // std::endl flushes stdout, so the coordinator sees "ready" at once.
    std::cout << "ready" << std::endl;
    std::string line;
    // Any line other than "go", like end of input, counts as the coordinator giving up.
    return bool(std::getline(std::cin, line)) && line == "go";
}

// A till: the data module connected from System.ini, the settings of the store, the cashier
// logged in on the workstation's shift, and the bill of the keyboard checkout.
class Till
{
public:
    // m_data takes references to m_session and m_settings. Both are declared before m_data, so
    // they are constructed first.
    Till(const QString &programDir, int till, Report &report)
        : m_data(TFM_Data::Environment{programDir}, m_session, m_settings)
        , m_till(till)
        , m_report(report)
        , m_programDir(programDir)
    {
    }

    // The steps run in order, and each one needs the ones before it: connect, load settings, fill
    // the session, find the warehouse, log in, open the member connection, then create the bill.
    // Any failure writes a fault and returns false.
    bool start()
    {
        const TFM_Data::Connection connection = m_data.ConnectDatabase();
        if (!connection.ok) {
            m_report.fault(QStringLiteral("till %1 could not connect: %2").arg(m_till).arg(connection.messages.join(u' ')));
            return false;
        }
        QSqlDatabase db = m_data.ADOConn();
        SystemIni ini(m_programDir);
        ini.load();
        // The settings load needs both the open connection and System.ini, so it comes after both.
        TillSettings::load(m_settings, db, ini);
        m_session.CurQiJian = SqlDates::period(QDate::currentDate());
        m_session.CurPosID = m_settings.text(SettingDefinitions::Workstation);
        m_session.IniPosID = ini.posId();
        // Takes the warehouse of the first PosMsg row (lowest id) for the ini's workstation. An
        // empty result means there is no such row or it has no warehouse.
        m_session.PosDepotNo =
            Sql::scalar(db, QStringLiteral("select FDepot from PosMsg where FName=? order by id"), {m_session.IniPosID}).toString();
        if (m_session.PosDepotNo.isEmpty()) {
            m_report.fault(QStringLiteral("workstation %1 has no warehouse").arg(m_session.IniPosID));
            return false;
        }
        // As the login window: the number finds the name, then the password logs in.
        const QString number = TillSoakPlan::cashierNo(m_till);
        // When the number finds no cashier, the name passed is empty. An unset password variable
        // gives an empty password.
        const CashierShift::LoginOutcome login =
            CashierShift::logIn(db, {m_session.CurPosID, m_session.CurQiJian, number, CashierShift::cashierName(db, number).value_or(QString()),
                                     qEnvironmentVariable(TillSoakPlan::CashierPasswordVariable), {}});
        if (login.refusal) {
            m_report.fault(QStringLiteral("the cashier of till %1 was refused: %2").arg(m_till).arg(*login.refusal));
            return false;
        }
        // The session takes over the cashier and shift from the login, so the checkout and
        // settlement code sees a logged-in cashier.
        m_session.LoginOK = true;
        m_session.CurOperName = login.cashier.name;
        m_session.CurOperNo = login.cashier.number;
        m_session.CurModRights = login.cashier.moduleRights;
        m_session.CurDepotRights = login.cashier.depotRights;
        m_session.CurBCID = login.shiftId;
        m_data.ConnectChainServer(m_settings.text(TillSettings::TransferMode), MemberConnection::Connected);
        // Settlement runs on this member connection as well as the store connection, so a till
        // without it cannot sell.
        if (!m_data.ADOConn_PS().isOpen()) {
            m_report.fault(QStringLiteral("till %1 has no member connection").arg(m_till));
            return false;
        }
        // The bill is created only once the session, settings and both connections are ready,
        // since it works over m_data and m_settings.
        m_bill = std::make_unique<CheckoutBill>(m_data, m_settings);
        if (!m_bill->readDefaultClient()) {
            m_report.fault(CheckoutBill::defaultClientMessage());
            return false;
        }
        m_bill->SetXSD();
        return true;
    }

    // Rings up the bill and settles it; false when it could not be settled.
    bool sell(const TillSoakPlan::Bill &plan)
    {
        CheckoutBill &bill = *m_bill;
        // The bill number is read before any entry, so every fault about this bill names it.
        const QString number = bill.billNo();
        // The card, if planned, is swiped before the lines are entered.
        if (plan.card >= 0 && !swipe(plan.card))
            return false;
        QMap<QString, Decimal> sold;
        for (const TillSoakPlan::Line &line : plan.lines) {
            const Clock::time_point started = Clock::now();
            CheckoutBill::Entry entry = CheckoutBill::Entry::Nothing;
            // As the entry box's Enter: the goods, then the discount rule on the line entered.
            bill.asOneEntry([&] {
                entry = bill.AddGoodsLine(line.code);
                if (entry == CheckoutBill::Entry::Added)
                    bill.ApplyDiscount();
            });
            if (entry != CheckoutBill::Entry::Added) {
                m_report.fault(QStringLiteral("bill %1: goods %2 not entered").arg(number, line.code));
                return false;
            }
            // The quantity is set right after its line is entered, as the cashier types it into
            // the quantity box.
            if (line.quantity > 1 && !bill.setQuantity(QString::number(line.quantity))) {
                m_report.fault(QStringLiteral("bill %1: quantity of %2 refused").arg(number, line.code));
                return false;
            }
            // The entry time covers the goods, the discount and the quantity change.
            m_report.line(QStringLiteral("entry %1").arg(msSince(started), 0, 'f', 3));
            // Service lines are left out of stock movement. A code that recurs adds up: S0003 ×2
            // and S0003 ×1 give 3.
            if (line.stock)
                sold[line.code] += Decimal(line.quantity);
        }

        // This holds the stored value of the last payment attempt, the one that settled.
        Decimal storedValue;
        int attempts = 0;
        // A bill is retried only when its card ran short. The tenth attempt is the last.
        for (;;) {
            ++attempts;
            const std::optional<TillSettlement::Outcome> outcome = pay(plan, &storedValue);
            if (!outcome)
                return false;
            if (outcome->result == TillSettlement::Result::Settled)
                break;
            // Another till took the last of the card meanwhile: the cashier swipes it again and
            // the payment proposes what is left of it, the rest in cash.
            const bool cardRanShort = outcome->messages.contains(TillSettlement::StoredValueShortMessage)
                || outcome->result == TillSettlement::Result::StoredValueShort;
            // A failure other than a short card ends the bill at once. A short card ends it once
            // attempts reaches 10.
            if (!cardRanShort || attempts >= 10) {
                m_report.fault(QStringLiteral("bill %1 not settled after %2 attempts: %3")
                                   .arg(number)
                                   .arg(attempts)
                                   .arg(outcome->messages.join(u' ')));
                return false;
            }
            // Swiping the card again attaches its current balance, so the next pay proposes only
            // what is left.
            if (!swipe(plan.card))
                return false;
        }
        // Stock moves only once a bill has settled. Selling 3 of S0005 makes its entry -3, in line
        // with the back office's minus for sales.
        for (auto it = sold.cbegin(); it != sold.cend(); ++it)
            m_moved[it.key()] -= it.value();
        // A bill without a card is reported under "-".
        const QString card = plan.card >= 0 ? TillSoakPlan::cardNo(plan.card) : QStringLiteral("-");
        // Only nonzero stored-value payments add to the per-card totals.
        if (!storedValue.isZero())
            m_paid[card] += storedValue;
        // Each bill line carries its number, line count, card, stored value and attempts, e.g.
        // "bill X 5 HY0001 12.5 2".
        m_report.line(QStringLiteral("bill %1 %2 %3 %4 %5")
                          .arg(number)
                          .arg(plan.lines.size())
                          .arg(card, storedValue.toString())
                          .arg(attempts));
        // SetXSD is called again after every settled bill, as it was once in start.
        bill.SetXSD();
        return true;
    }

    // Call this once, after the last sell. It writes the till's net movement and per-card totals.
    void finish()
    {
        m_report.moved(m_moved);
        for (auto it = m_paid.cbegin(); it != m_paid.cend(); ++it)
            m_report.line(QStringLiteral("paid %1 %2").arg(it.key(), it.value().toString()));
        // The checkout closed: its empty new bill goes.
        m_bill->discardIfEmpty();
    }

private:
    bool swipe(int card)
    {
        // The card is read by its number, with an empty second argument.
        const MemberCardCheck::Outcome outcome = m_bill->ReadMemberCard(TillSoakPlan::cardNo(card), QString());
        if (outcome.kind != MemberCardCheck::Outcome::Kind::Accepted) {
            m_report.fault(QStringLiteral("card %1 not attached: %2").arg(TillSoakPlan::cardNo(card), outcome.message));
            return false;
        }
        return true;
    }

    // The payment dialog over the bill: the amount held is written, the tenders proposed (the
    // stored value as far as the card reaches, or cash only when the member pays in cash), and
    // the settlement timed.
    std::optional<TillSettlement::Outcome> pay(const TillSoakPlan::Bill &plan, Decimal *storedValue)
    {
        CheckoutBill &bill = *m_bill;
        // The total is written first, so the amounts proposed below start from the bill as it now
        // stands.
        bill.writeTotal();
        PaymentDefaultsInput input;
        input.onShow = true;
        // The stored-value tender is shown only when the SK_CZ setting is the exact text "启用".
        input.storedValueShown = m_settings.text(QStringLiteral("SK_CZ")) == QStringLiteral("启用");
        const std::optional<AttachedCard> card = bill.attachedCard();
        if (card)
            input.cardBalance = card->storedValue;
        // The amount is summed from the bill's stored detail rows. coalesce gives 0 for a bill
        // with no rows.
        input.checkoutAmount = Decimal::fromVariant(Sql::scalar(
            m_data.ADOConn(), QStringLiteral("select coalesce(sum(FJE),0) from XS_OutDepot_D where DH=?"), {bill.billNo()}));
        PaymentAmounts amounts;
        FillPaymentDefaults(amounts, input);
        // A bill planned for cash drops the proposed stored value and puts the whole amount due in
        // cash. Recalculate then brings the other amounts in line.
        if (!plan.storedValue) {
            amounts.storedValue = Decimal();
            amounts.cash = amounts.due;
        }
        Recalculate(amounts, input);

        SettlementRequest request;
        request.number = bill.billNo();
        request.amounts = amounts;
        request.card = card;
        SettlementContext context;
        context.period = m_session.CurQiJian;
        context.operatorName = m_session.CurOperName;
        context.refuseNegativeStock = refusesNegativeStock(m_settings.text(QStringLiteral("CG_FuKuCun")));
        context.points = {m_settings.text(QStringLiteral("JF_GuiZe")), m_settings.text(QStringLiteral("JF_GongShi")),
                          m_settings.text(QStringLiteral("JF_FangShi"))};
        const Clock::time_point started = Clock::now();
        // The timing covers only the settlement run, over both the store and the member
        // connections.
        const TillSettlement::Outcome outcome = TillSettlement(m_data.ADOConn(), m_data.ADOConn_PS(), context).run(request);
        m_report.line(QStringLiteral("settle %1").arg(msSince(started), 0, 'f', 3));
        // The header is read again after settlement, whatever its result.
        bill.header().refresh();
        *storedValue = amounts.storedValue;
        return outcome;
    }

    TillSession m_session;
    Settings m_settings{TillSettings::definitions()};
    TFM_Data m_data;
    std::unique_ptr<CheckoutBill> m_bill;
    int m_till;
    Report &m_report;
    QString m_programDir;
    // Net quantity per goods code sold at this till, always as a minus.
    QMap<QString, Decimal> m_moved;
    // Stored value taken per card number over the whole run.
    QMap<QString, Decimal> m_paid;
};

// What a purchase or sales document of the back office carries as the page fills it.
DocumentContext officeContext()
{
    // Back-office documents carry today's period, the office clerk and workstation 190, so their
    // numbers stay apart from the tills'.
    return {SqlDates::period(QDate::currentDate()), TillSoakPlan::OfficeClerk, TillSoakPlan::OfficePosId};
}

// A member tops up one of the cards swiped at every till at the service desk, while the tills
// take from it: a recharge document audited by the back office.
bool rechargeSharedCard(QSqlDatabase db, int n, Report &report, RecordingPrompt &prompt)
{
    const DocumentContext context = officeContext();
    // The index alternates over the shared cards: n=0 gives HY0000, n=1 gives HY0001, n=2 gives
    // HY0000 again. The document number for n=3 is CZ-190-R00003.
    const QString card = TillSoakPlan::cardNo(n % TillSoakPlan::SharedCards);
    const QString number = QStringLiteral("CZ-%1-R%2").arg(TillSoakPlan::OfficePosId).arg(n, 5, 10, QLatin1Char('0'));
    const QString amount = TillSoakPlan::SharedTopUp.toString();
    // The recharge row goes in unaudited, with isFlag 0 and 150 as both the recharged and the
    // received amount. auditRecharge then posts it against the card that the tills are drawing on.
    Sql::exec(db, QStringLiteral("insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                                 "values(?,?,?,?,?,?,'后台储值',?,0)"),
              {context.period, number, SqlDates::dateText(QDate::currentDate()), card, amount, amount, context.operatorName});
    // The prompt is cleared first, so only the audit's own messages are compared below.
    prompt.messages.clear();
    const Clock::time_point started = Clock::now();
    const CardAuditResult result = auditRecharge(db, {context.period, context.operatorName, context.posId}, number);
    const double ms = msSince(started);
    if (result != CardAuditResult::Audited) {
        report.fault(QStringLiteral("recharge %1 of card %2 not audited").arg(number, card));
        report.said(prompt);
        return false;
    }
    // "审核成功！" alone is the expected outcome. Any other or extra message is written as "said"
    // lines.
    if (prompt.texts() != QStringList{QStringLiteral("审核成功！")})
        report.said(prompt);
    prompt.messages.clear();
    report.line(QStringLiteral("audit recharge %1 %2").arg(number).arg(ms, 0, 'f', 3));
    return true;
}

} // namespace

// Exits with 2 when the report cannot be opened, 1 on any fault or when fewer bills settled than
// asked, and 0 when all settled.
int runTill(const QStringList &arguments)
{
    const int till = option(arguments, QStringLiteral("--till")).toInt();
    const int bills = option(arguments, QStringLiteral("--bills"), QString::number(TillSoakPlan::DefaultBills)).toInt();
    Report report(option(arguments, QStringLiteral("--out")));
    if (!report.ok())
        return 2;
    RecordingPrompt prompt;
    int settled = 0;
    try {
        Till checkout(option(arguments, QStringLiteral("--program-dir")), till, report);
        if (!checkout.start()) {
            report.said(prompt);
            return 1;
        }
        report.said(prompt);
        // The plan is built before "ready", so building it stays outside the timed span.
        const QList<TillSoakPlan::Bill> plan = TillSoakPlan::billsOf(till, bills);
        if (!readyAndWait())
            return 1;
        const std::int64_t start = nowNs();
        for (const TillSoakPlan::Bill &bill : plan) {
            const bool sold = checkout.sell(bill);
            report.said(prompt);
            // The first bill that cannot be sold stops the till, and the later ones are never
            // tried.
            if (!sold)
                break;
            ++settled;
        }
        const std::int64_t end = nowNs();
        // The span covers only the selling. finish comes after it.
        report.line(QStringLiteral("span %1 %2").arg(start).arg(end));
        checkout.finish();
        report.said(prompt);
    } catch (const std::exception &failure) {
        // An exception skips finish and the "done" line, so this report has no movement totals.
        report.fault(QStringLiteral("till %1 stopped: %2").arg(till).arg(QString::fromUtf8(failure.what())));
        return 1;
    }
    report.line(QStringLiteral("done %1").arg(settled));
    return settled == bills ? 0 : 1;
}

// Loops over documents until the stop file appears or --most have been tried. It cycles a
// purchase, a sale, then a shared-card top-up, and returns 0 even when some audits fail.
int runAudit(const QStringList &arguments)
{
    const QString programDir = option(arguments, QStringLiteral("--program-dir"));
    const QString stopFile = option(arguments, QStringLiteral("--stop"));
    const int most = option(arguments, QStringLiteral("--most"), QStringLiteral("100000")).toInt();
    // A negative pause is clamped to 0.
    const int pauseMs = std::max(0, option(arguments, QStringLiteral("--pause-ms")).toInt());
    Report report(option(arguments, QStringLiteral("--out")));
    if (!report.ok())
        return 2;
    RecordingPrompt prompt;
    const QString name = QStringLiteral("office");
    // The connection is registered under its name, which is used to fetch it below and to remove
    // it at the end.
    const StoreConnection::Result connection = StoreConnection::connectDatabase(name, programDir);
    if (!connection.ok) {
        report.fault(QStringLiteral("the back office could not connect: ") + connection.messages.join(u' '));
        return 1;
    }
    int audited = 0;
    QMap<QString, Decimal> moved;
    try {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        SystemIni ini(programDir);
        ini.load();
        Settings settings;
        settings.load(db, ini);
        const AuditSettings auditSettings{refusesNegativeStock(settings.text(QStringLiteral("CG_FuKuCun"))),
                                          settings.text(QStringLiteral("CG_HuoKuanQueRen"))};
        // The fixed seed gives the same documents in the same order on every run.
        TillSoakPlan::Random random(0xbac0u);
        if (!readyAndWait())
            return 1;
        const std::int64_t start = nowNs();
        for (int n = 0; n < most && !QFile::exists(stopFile); ++n) {
            // There is no pause before the first document.
            if (n > 0 && pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            // A purchase, a sale, then a top-up of a card the tills are taking from.
            if (n % 3 == 2) {
                if (rechargeSharedCard(db, n / 3, report, prompt))
                    ++audited;
                continue;
            }
            const bool purchase = n % 3 == 0;
            const TillSoakPlan::OfficeDocument plan = TillSoakPlan::officeDocumentOf(random, purchase);
            DocumentEntry entry(db, documentKind(purchase ? DocPage::Purchase : DocPage::Sales), &officeContext);
            entry.reset();
            entry.startNew();
            DataSet &header = entry.header();
            // Every required header column of the kind is filled with the warehouse code "01".
            for (const RequiredField &f : entry.kind().required)
                header.setValue(f.column, TillSoakPlan::Warehouse);
            header.setValue(purchase ? QStringLiteral("FProvider") : QStringLiteral("FClientNO"),
                            purchase ? TillSoakPlan::Provider : TillSoakPlan::Client);
            for (const auto &[code, quantity] : plan.lines) {
                // Each line is entered with its planned quantity in FSL and a price of 2 in FDJ.
                const LineInput line{code, {{QStringLiteral("FSL"), QString::number(quantity)}, {QStringLiteral("FDJ"), QStringLiteral("2")}}};
                if (!entry.appendLine(line)) {
                    report.fault(QStringLiteral("a line of %1 was refused").arg(code));
                    report.said(prompt);
                    return 1;
                }
            }
            // The header is recalculated from the sum of the lines' FJE before it is posted.
            if (purchase)
                PurchaseRules::recalculate(header, entry.lines().sum(QStringLiteral("FJE")));
            else
                SalesRules::recalculate(header, entry.lines().sum(QStringLiteral("FJE")));
            // A refused line or header ends the back office. A refused audit, below, only skips
            // that document.
            if (!header.post()) {
                report.fault(QStringLiteral("a document header was refused"));
                report.said(prompt);
                return 1;
            }
            prompt.messages.clear();
            const Clock::time_point started = Clock::now();
            const DocumentAudit::Result result = DocumentAudit(entry, officeContext(), auditSettings).run();
            const double ms = msSince(started);
            if (result != DocumentAudit::Result::Audited) {
                report.fault(QStringLiteral("document %1 not audited").arg(entry.number()));
                report.said(prompt);
                continue;
            }
            if (prompt.texts() != QStringList{QStringLiteral("审核成功！")})
                report.said(prompt);
            prompt.messages.clear();
            report.line(QStringLiteral("audit %1 %2 %3")
                            .arg(purchase ? QStringLiteral("purchase") : QStringLiteral("sale"), entry.number())
                            .arg(ms, 0, 'f', 3));
            // Only audited documents count toward movement: purchases add and sales subtract. A
            // purchase of 7 S0003 and a sale of 2 give +5.
            for (const auto &[code, quantity] : plan.lines)
                moved[code] += purchase ? Decimal(quantity) : -Decimal(quantity);
            ++audited;
        }
        report.line(QStringLiteral("span %1 %2").arg(start).arg(nowNs()));
    } catch (const std::exception &failure) {
        report.fault(QStringLiteral("the back office stopped: ") + QString::fromUtf8(failure.what()));
        // After an exception, the movement up to then is still written, but the "done" line is
        // not.
        report.moved(moved);
        return 1;
    }
    report.moved(moved);
    report.line(QStringLiteral("done %1").arg(audited));
    // The local handle from the try block is gone by now, so the connection can be closed and
    // removed by name.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return 0;
}

} // namespace TillSoakRoles
