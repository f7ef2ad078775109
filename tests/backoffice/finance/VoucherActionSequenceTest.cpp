// Seeded random runs of a clerk at each voucher page of the real finance window: partners, amounts
// typed as clerks (and careless clerks) type them, tenders, new, browse, void, audit, print and
// close, while another workstation audits, voids and changes the same vouchers. After every step
// the store keeps its rules, and every voucher the page reported audited holds what it showed,
// whom it names included. Browsing is a step like any other: arriving at a voucher changes none,
// and the page then shows its number and partner as stored; only the voucher left may be saved,
// as it was shown.

#include "VoucherBrowsing.h"
#include "VoucherWalkFixture.h"

#include "common/ui/KeyedComboBox.h"
#include "tests/common/print/RecordingOutput.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <utility>

namespace {

using Rng = ActionSequence::Rng;

const QString Succeeded = QStringLiteral("审核成功！");

class VoucherActionSequenceTest : public VoucherWalkTest
{
protected:
    VoucherActionSequenceTest()
        : VoucherWalkTest(QStringLiteral("'应收账款单''收款单''应付账款单''付款单'"))
    {
    }

    // Beside the fixture's partners and vouchers: a second client and provider, and the tender row
    // of an audited sale, which the receipt page lists too.
    void seedStore() override
    {
        VoucherWalkTest::seedStore();
        Sql::exec(db(),
            "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','东方百货','DF','客户'),"
            "('P2','南山食品','NS','供应商')");
        Sql::exec(db(),
            "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
            "values('201008','2010-08-02','银行卡','销','XS-101-20100800001','K1',-20,'张三',1)");
        ASSERT_TRUE(QDir(database().programDir()).mkpath(QStringLiteral("report")));
        for (const VoucherKindInfo &info : voucherKinds()) {
            const QString file = info.name + QStringLiteral(".vrt");
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(file),
                QDir(database().programDir()).filePath(QStringLiteral("report/") + file)));
        }
        Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', P_MoShi='直接打印', PCount='1'");
    }

    // Nothing of this fixture holds a connection when the databases go.
    void TearDown() override
    {
        m_store.reset();
        m_second = QSqlDatabase();
        VoucherWalkTest::TearDown();
    }

    // The clerk at the page of `kind` for `steps` steps of the seeded run, the window opened again
    // whenever the clerk closed it.
    void runPage(VoucherKind kind)
    {
        m_info = &voucherKind(kind);
        backOffice->finance().setReportOutput(&m_output);
        const int steps = ActionSequence::steps(80);
        m_second = database().openAnother(QStringLiteral("second-workstation"));
        for (const quint64 seed : ActionSequence::seeds(7000 + quint64(kind) * 100, 2)) {
            m_store = std::make_unique<StoreInvariants>(db());
            ActionSequence sequence(seed);
            addActions(sequence);
            sequence.addCheck(QStringLiteral("store"), [this] { return m_store->check(); });
            sequence.addCheck(QStringLiteral("ledger"), [this] { return m_store->ledgerAsReported(); });
            sequence.addCheck(QStringLiteral("page"), [this] { return std::exchange(m_broken, QString()); });
            sequence.planSteps(steps);
            int taken = 0;
            bool holds = true;
            while (holds && taken < steps) {
                const bool ran = runAction(m_info->action, [&](QDialog &window) {
                    QApplication::setActiveWindow(&window);
                    m_window = &window;
                    m_closed = false;
                    for (; holds && !m_closed && taken < steps; ++taken)
                        holds = sequence.run(1);
                });
                m_window = nullptr;
                ASSERT_TRUE(ran);
            }
            if (!holds)
                return;
        }
    }

private:
    void addActions(ActionSequence &s)
    {
        s.addAction(QStringLiteral("new"), 6, [this](Rng &) { return stepTo("NewButton", QStringLiteral("新 单")); });
        s.addAction(QStringLiteral("partner"), 8, [this](Rng &rng) { return choosePartner(rng); });
        s.addAction(QStringLiteral("pick partner"), 1, [this](Rng &rng) { return pickInPicker(rng); });
        s.addAction(QStringLiteral("amount"), 12, [this](Rng &rng) { return typeAmount(rng); });
        s.addAction(QStringLiteral("amount and audit"), 4, [this](Rng &rng) {
            const QString typed = typeAmount(rng);
            return typed + QStringLiteral("; ") + audit();
        });
        s.addAction(QStringLiteral("memo"), 2, [this](Rng &rng) { return typeMemo(rng); });
        s.addAction(QStringLiteral("date"), 1, [this](Rng &rng) { return stepDate(rng); });
        if (m_info->settles)
            s.addAction(QStringLiteral("tender"), 4, [this](Rng &rng) { return chooseTender(rng); });
        s.addAction(QStringLiteral("prior"), 5, [this](Rng &) { return stepTo("PriorButton", QStringLiteral("上一张")); });
        s.addAction(QStringLiteral("next"), 5, [this](Rng &) { return stepTo("NextButton", QStringLiteral("下一张")); });
        s.addAction(QStringLiteral("audit"), 10, [this](Rng &) { return audit(); });
        s.addAction(QStringLiteral("void"), 4, [this](Rng &rng) { return voidShown(rng); });
        s.addAction(QStringLiteral("print"), 1, [this](Rng &) { return print(); });
        s.addAction(QStringLiteral("close"), 2, [this](Rng &) {
            m_closed = true;
            return clickSaying("CloseButton", QStringLiteral("关  闭"));
        });
        s.addAction(QStringLiteral("audit elsewhere"), 3, [this](Rng &) { return auditElsewhere(); });
        s.addAction(QStringLiteral("void elsewhere"), 2, [this](Rng &) { return voidElsewhere(); });
        s.addAction(QStringLiteral("amount elsewhere"), 2, [this](Rng &rng) { return changeElsewhere(rng); });
        s.addAction(QStringLiteral("new elsewhere"), 1, [this](Rng &rng) { return enterElsewhere(rng); });
        // The clerk edits a voucher another workstation saves meanwhile, then leaves it.
        s.addAction(QStringLiteral("edit, changed elsewhere, leave"), 2, [this](Rng &rng) {
            const QString edited = ActionSequence::chance(rng, 50) ? choosePartner(rng) : typeMemo(rng);
            const QString elsewhere = changeElsewhere(rng);
            return edited + QStringLiteral("; ") + elsewhere + QStringLiteral("; ") + stepTo("PriorButton", QStringLiteral("上一张"));
        });
    }

    template <typename T> T *box(const QString &name) const { return find<T>(*m_window, name); }
    QString amountBoxName() const { return m_info->settles ? QStringLiteral("AmountEdit") : QStringLiteral("FJE"); }
    QLineEdit *amountBox() const { return box<QLineEdit>(amountBoxName()); }

    // Whatever the page said while the clerk did `work`, after the step's own words.
    QString saying(const QString &step, const std::function<void()> &work)
    {
        prompt.messages.clear();
        work();
        const QStringList said = prompt.texts();
        return said.isEmpty() ? step : step + QStringLiteral(" → ") + said.join(u' ');
    }
    QString clickSaying(const char *button, const QString &step)
    {
        return saying(step, [this, button] { click(*m_window, QString::fromLatin1(button)); });
    }

    QString choosePartner(Rng &rng)
    {
        auto *combo = box<KeyedComboBox>(m_info->partnerColumn);
        const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End};
        const Qt::Key key = keys[ActionSequence::pick(rng, 4)];
        const QString step
            = saying(QStringLiteral("partner key %1").arg(int(key), 0, 16), [combo, key] { QTest::keyClick(combo, key); });
        return step + QStringLiteral(" (%1)").arg(combo->currentKey());
    }

    QString pickInPicker(Rng &rng)
    {
        if (!box<QWidget>(QStringLiteral("HeaderGroup"))->isEnabled())
            return QStringLiteral("* (the voucher is locked)");
        const QString code = QString(m_info->clients ? u'K' : u'P') + QString::number(1 + ActionSequence::pick(rng, 2));
        return saying(QStringLiteral("* → ") + code, [this, code] {
            pickPartner(*m_window, m_info->clients ? QStringLiteral("DBGridEh3") : QStringLiteral("DBGridEh4"), code);
        });
    }

    QString typeAmount(Rng &rng)
    {
        QLineEdit *edit = amountBox();
        // Boxes get more of what is no number than numberLikeText gives: that is where amounts go wrong.
        const QString text = ActionSequence::chance(rng, 30) ? oddNumberText(rng) : numberLikeText(rng);
        const bool append = ActionSequence::chance(rng, 20);
        edit->setFocus();
        if (!append) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            edit->end(false);
        }
        if (!text.isEmpty())
            typeText(edit, text);
        return QStringLiteral("%1 amount '%2' (shows '%3')").arg(append ? "append to" : "type", text, edit->text());
    }

    QString typeMemo(Rng &rng)
    {
        const QString memos[] = {QStringLiteral("八月"), QStringLiteral("1,000"), QStringLiteral("abc"), QString()};
        const QString memo = memos[ActionSequence::pick(rng, 4)];
        QLineEdit *edit = box<QLineEdit>(QStringLiteral("FMemo"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!memo.isEmpty())
            typeText(edit, memo);
        return QStringLiteral("memo '%1'").arg(memo);
    }

    QString stepDate(Rng &rng)
    {
        auto *date = box<QDateEdit>(QStringLiteral("FDate"));
        QTest::keyClick(date, ActionSequence::chance(rng, 50) ? Qt::Key_Up : Qt::Key_Down);
        return QStringLiteral("date %1").arg(date->date().toString(Qt::ISODate));
    }

    // Typed text, or an entry chosen from the list.
    QString chooseTender(Rng &rng)
    {
        auto *combo = box<QComboBox>(QStringLiteral("FGroup"));
        if (ActionSequence::chance(rng, 50)) {
            const QString typed[]
                = {QStringLiteral("银行卡"), QStringLiteral("abc"), QStringLiteral("应收"), QStringLiteral("x")};
            const QString text = typed[ActionSequence::pick(rng, 4)];
            combo->setFocus();
            typeText(combo, text);
            return QStringLiteral("type tender '%1' (shows '%2')").arg(text, shownTender());
        }
        QTest::keyClick(combo, ActionSequence::chance(rng, 50) ? Qt::Key_Up : Qt::Key_Down);
        return QStringLiteral("tender key (shows '%1')").arg(shownTender());
    }
    QString shownTender() const
    {
        const auto *combo = box<QComboBox>(QStringLiteral("FGroup"));
        return combo->currentText().isEmpty() ? combo->placeholderText() : combo->currentText();
    }

    struct Shown
    {
        QString amount, partner, tender;
        QStringList tenders; // what the tender box offers
    };
    Shown shown() const
    {
        Shown s{amountBox()->text(), box<KeyedComboBox>(m_info->partnerColumn)->currentKey(), m_info->ledgerGroup, {}};
        if (m_info->settles) {
            s.tender = shownTender();
            const auto *combo = box<QComboBox>(QStringLiteral("FGroup"));
            for (int i = 0; i < combo->count(); ++i)
                s.tenders << combo->itemText(i);
        }
        return s;
    }

    // A voucher as stored, or as the page shows it: number, partner, amount (as the row keeps it,
    // a receipt's negated) and tender, "|" between.
    using Vouchers = QHash<QString, QString>; // by id
    Vouchers stored() const
    {
        Vouchers rows;
        QSqlQuery q = Sql::exec(m_second, QStringLiteral("select id, FDH, %1, FJE, FGroup, isFlag, FMemo from %2")
                                              .arg(m_info->partnerColumn, m_info->table));
        while (q.next()) {
            bool ok = false;
            const Decimal amount = Decimal::fromVariant(q.value(3), &ok);
            rows.insert(q.value(0).toString(),
                        QStringList{q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                                    ok ? amount.toString() : q.value(3).toString(), q.value(4).toString().trimmed(),
                                    q.value(5).toString(), q.value(6).toString()}
                            .join(u'|'));
        }
        return rows;
    }
    static QString party(const QString &row) { return row.section(u'|', 0, 3); }
    // What the page shows of its voucher, as stored() gives a row's first parts; nothing for an
    // amount that is no number.
    QString shownVoucher() const
    {
        const Shown s = shown();
        const QString text = s.amount.trimmed();
        const std::optional<Decimal> amount = text.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(text, Decimal::AmountPlaces);
        return QStringList{box<QLabel>(QStringLiteral("FDH"))->text(), s.partner,
                           amount ? (m_info->settles ? -*amount : *amount).toString() : QStringLiteral("?") + text, s.tender}
            .join(u'|');
    }

    // 上一张, 下一张 and 新 单: the voucher left may be saved, as the page showed it; every other
    // voucher stays as stored, the one arrived at included, and the page names whom that one
    // names. A new voucher names nobody and no amount.
    QString stepTo(const char *button, const QString &name)
    {
        const QString step = VoucherBrowsing{4, 2}.step(
            name, [this] { return stored(); }, [this] { return shownId(); }, [this] { return shownVoucher(); },
            [&] { return clickSaying(button, name); }, m_broken);
        const bool arrivedNew = shownId().isEmpty();
        if (name == QStringLiteral("新 单") && arrivedNew && prompt.messages.isEmpty()) {
            const Shown s = shown();
            if (!s.partner.isEmpty() || !s.amount.trimmed().isEmpty())
                m_broken += QStringLiteral("a new voucher starts with the partner '%1' and the amount '%2'\n").arg(s.partner, s.amount);
        }
        return step;
    }

    // What the page showed when it said "审核成功！" is what its ledger row holds from then on, and
    // what it shows then is that row: whom it names, its number and its amount. What it says of a
    // voucher it could not audit holds too.
    QString audit()
    {
        const Shown before = shown();
        const QString id = shownId();
        const QString step
            = clickSaying("AuditButton", QStringLiteral("审 核 '%1' %2 %3").arg(before.amount, before.partner, before.tender));
        const Vouchers after = stored();
        if (prompt.texts().contains(QStringLiteral("此单据已不存在！")) && after.contains(id))
            m_broken += QStringLiteral("voucher %1 said to be gone is stored as %2\n").arg(id, after.value(id));
        const QString mark = after.value(id).section(u'|', 4, 4);
        if (prompt.texts().contains(QStringLiteral("单据已经审核！")) && mark != QStringLiteral("1") && mark != QStringLiteral("true"))
            m_broken += QStringLiteral("voucher %1 said to be audited is stored as %2\n").arg(id, after.value(id));
        if (!prompt.texts().contains(Succeeded))
            return step;
        const QString audited = shownId();
        if (audited.isEmpty() || party(after.value(audited)) != shownVoucher())
            m_broken += QStringLiteral("%1 shows %2, voucher %3 is stored as %4\n")
                            .arg(Succeeded, shownVoucher(), audited, after.value(audited));
        const QString number = box<QLabel>(QStringLiteral("FDH"))->text();
        const std::optional<Decimal> amount = before.amount.trimmed().isEmpty()
            ? std::optional<Decimal>(Decimal())
            : Decimal::parse(before.amount, Decimal::AmountPlaces);
        if (!amount) {
            m_broken = QStringLiteral("%1 reported for the amount '%2'").arg(Succeeded, before.amount);
            return step;
        }
        if (m_info->settles && !before.tenders.contains(before.tender))
            m_broken += QStringLiteral("%1 reported for the tender '%2', not one of %3")
                           .arg(Succeeded, before.tender, before.tenders.join(u','));
        const QString now = amountBox()->text().trimmed();
        if ((now.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(now)) != amount)
            m_broken += QStringLiteral("audited %1 but the page now shows '%2'").arg(amount->toString(), amountBox()->text());
        m_store->reportLedgerRow(
            {m_info->table, number, m_info->partnerColumn, before.partner, m_info->settles ? -*amount : *amount, before.tender});
        return step + u' ' + number;
    }

    QString voidShown(Rng &rng)
    {
        const bool answer = ActionSequence::chance(rng, 60);
        prompt.answers = {answer};
        const QString step = clickSaying("VoidButton", QStringLiteral("作 废 (%1)").arg(answer ? "OK" : "取消"));
        prompt.answers.clear();
        return step;
    }

    // An amount that is no number is not printed.
    QString print()
    {
        const QString amount = amountBox()->text().trimmed();
        const qsizetype jobs = m_output.jobs.size();
        const QString step = clickSaying("PrintButton", QStringLiteral("打 印 '%1'").arg(amount));
        if (m_output.jobs.size() > jobs && !amount.isEmpty() && !Decimal::parse(amount))
            m_broken = QStringLiteral("the amount '%1' was printed").arg(amount);
        return step;
    }

    // The voucher shown, as another workstation finds it: its key, or nothing for one not saved.
    QString shownId() const { return box<QLineEdit>(QStringLiteral("id"))->text(); }

    QString auditElsewhere()
    {
        const QString id = shownId();
        if (id.isEmpty())
            return QStringLiteral("elsewhere: no saved voucher to audit");
        QSqlQuery row = Sql::exec(m_second,
            QStringLiteral("select FDH, FJE, %2, FGroup from %1 where id=? and isFlag=0")
                .arg(m_info->table, m_info->partnerColumn),
            {id});
        if (!row.next())
            return QStringLiteral("elsewhere: voucher %1 is audited or gone").arg(id);
        bool ok = false;
        const Decimal amount = Decimal::fromVariant(row.value(1), &ok);
        const QString stored = row.value(1).toString();
        const StoreInvariants::LedgerReport report{m_info->table, row.value(0).toString(), m_info->partnerColumn,
            row.value(2).toString().trimmed(), amount, row.value(3).toString().trimmed()};
        row.finish();
        if (!ok) {
            m_broken = QStringLiteral("voucher %1 holds the amount '%2'").arg(id, stored);
            return QStringLiteral("elsewhere: audit %1").arg(id);
        }
        const bool claimed = Sql::execAffected(m_second,
                                 QStringLiteral("update %1 set isFlag=1 where id=? and isFlag=0").arg(m_info->table), {id})
            == 1;
        if (claimed)
            m_store->reportLedgerRow(report);
        return QStringLiteral("elsewhere: audit %1 %2").arg(report.number, amount.toString());
    }

    QString voidElsewhere()
    {
        const QString id = shownId();
        const int gone = id.isEmpty()
            ? 0
            : Sql::execAffected(m_second, QStringLiteral("delete from %1 where id=? and isFlag=0").arg(m_info->table), {id});
        return QStringLiteral("elsewhere: void %1 (%2 deleted)").arg(id).arg(gone);
    }

    // Another workstation puts its own amount into the open voucher.
    QString changeElsewhere(Rng &rng)
    {
        const QString id = shownId();
        const Decimal amount = *Decimal::parse(plainNumberText(rng));
        const int changed = id.isEmpty()
            ? 0
            : Sql::execAffected(m_second, QStringLiteral("update %1 set FJE=? where id=? and isFlag=0").arg(m_info->table),
                {(m_info->settles ? -amount : amount).toString(), id});
        return QStringLiteral("elsewhere: amount of %1 := %2 (%3 changed)").arg(id, amount.toString()).arg(changed);
    }

    // Another workstation enters and audits a voucher of the same kind.
    QString enterElsewhere(Rng &rng)
    {
        const QString partner = QString(m_info->clients ? u'K' : u'P') + QString::number(1 + ActionSequence::pick(rng, 2));
        const Decimal amount = *Decimal::parse(plainNumberText(rng));
        const QString number
            = QStringLiteral("%1-102-201008%2").arg(m_info->prefix).arg(++m_enteredElsewhere, 5, 10, QChar(u'0'));
        const QString group = m_info->settles ? QStringLiteral("现金") : m_info->ledgerGroup;
        const Decimal stored = m_info->settles ? -amount : amount;
        Sql::exec(m_second,
            QStringLiteral(
                "insert into %1(QiJian,FDate,FGroup,FDH,%2,FJE,FCZY,isFlag) values('201008','2010-08-03',?,?,?,?,'李四',1)")
                .arg(m_info->table, m_info->partnerColumn),
            {group, number, partner, stored.toString()});
        m_store->reportLedgerRow({m_info->table, number, m_info->partnerColumn, partner, stored, group});
        return QStringLiteral("elsewhere: new %1 %2 %3").arg(number, partner, amount.toString());
    }

    const VoucherKindInfo *m_info = nullptr;
    QDialog *m_window = nullptr;
    bool m_closed = false;
    QSqlDatabase m_second;
    std::unique_ptr<StoreInvariants> m_store;
    RecordingOutput m_output;
    QString m_broken; // what the page did wrong in the last step
    int m_enteredElsewhere = 0;
};

TEST_P(VoucherActionSequenceTest, ReceivablePageKeepsTheLedgerWhateverTheClerkDoes)
{
    runPage(VoucherKind::Receivable);
}

TEST_P(VoucherActionSequenceTest, ReceiptPageKeepsTheLedgerWhateverTheClerkDoes)
{
    runPage(VoucherKind::Receipt);
}

TEST_P(VoucherActionSequenceTest, PayablePageKeepsTheLedgerWhateverTheClerkDoes)
{
    runPage(VoucherKind::Payable);
}

TEST_P(VoucherActionSequenceTest, PaymentPageKeepsTheLedgerWhateverTheClerkDoes)
{
    runPage(VoucherKind::Payment);
}

INSTANTIATE_DB_TEST_SUITE(VoucherActionSequenceTest);

} // namespace
