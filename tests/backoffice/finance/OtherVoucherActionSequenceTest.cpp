// Seeded random runs of a clerk at the other-income and expense pages of the real finance window:
// clients, types, amounts and their split typed as clerks (and careless clerks) type them, new,
// browse, void, audit, print and close, while another workstation audits and voids the same
// vouchers. After every step the store keeps its rules: an audited voucher's parts add up to its
// amount, its cash lies between 0 and the amount, its ledger rows carry exactly them, and an
// unaudited one has no ledger row at all. What the page shows when it says "审核成功！" is the
// voucher stored, whom it names included; browsing changes no voucher but the one left, saved as
// it was shown, and a new voucher names nobody and no amount.

#include "OtherVoucherWalkFixture.h"
#include "VoucherBrowsing.h"

#include "backoffice/finance/OtherVoucherAudit.h"
#include "backoffice/finance/OtherVoucherData.h"
#include "common/db/DataSet.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/common/print/RecordingOutput.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

using Rng = ActionSequence::Rng;

// Whether the other vouchers and their ledger rows agree; empty when they do.
QString otherVouchersPosted(QSqlDatabase db)
{
    // Converts a stored amount to a Decimal. Null becomes Decimal(). A value that does not parse
    // becomes the extreme Decimal::fromUnits(INT64_MIN) rather than some plausible number, so it
    // stands out in the messages below.
    auto amount = [](const QVariant &value) {
        bool ok = false;
        const Decimal d = value.isNull() ? Decimal() : Decimal::fromVariant(value, &ok);
        return value.isNull() || ok ? d : Decimal::fromUnits(INT64_MIN);
    };
    // Kinds with a client post to ShouKuan under 应收, the others to FuKuan under 应付. Every kind is
    // checked on every call.
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        const QString ledger = info.hasClient ? QStringLiteral("ShouKuan") : QStringLiteral("FuKuan");
        const QString group = info.hasClient ? QStringLiteral("应收") : QStringLiteral("应付");
        // Only audited vouchers (isFlag=1) must add up and carry ledger rows. Their numbers are
        // collected for the reverse check after the loop.
        QSqlQuery vouchers = Sql::exec(db, QStringLiteral("select DH, FJE, XJ_JE, GZ_JE from %1 where isFlag=1").arg(info.table));
        QStringList audited;
        while (vouchers.next()) {
            const QString number = vouchers.value(0).toString();
            audited << number;
            const Decimal total = amount(vouchers.value(1)), cash = amount(vouchers.value(2)), rest = amount(vouchers.value(3));
            // Exact decimal sum: 500 = 200 + 300 holds, while 100 = 60 + 30 is reported.
            if (total != cash + rest)
                return QStringLiteral("%1: audited with %2 = %3 + %4").arg(number, total.toString(), cash.toString(), rest.toString());
            // Cash may not exceed the amount in size, and nonzero cash must share its sign. Amount
            // -50 with cash -20 passes; amount 100 with cash 150 or with cash -20 is reported.
            if (cash.abs() > total.abs() || (!cash.isZero() && cash.isNegative() != total.isNegative()))
                return QStringLiteral("%1: audited with the cash %2 of the amount %3").arg(number, cash.toString(), total.toString());
            // Rows come back in id order, so the comparison below also requires the group row to
            // be written before the cash row.
            QSqlQuery rows = Sql::exec(db, QStringLiteral("select FGroup, FJE from %1 where FDH=? order by id").arg(ledger), {number});
            QStringList found;
            while (rows.next())
                found << rows.value(0).toString().trimmed() + u' ' + amount(rows.value(1)).toString();
            // Exactly two rows: the group with the full amount and 现金 with the cash negated. For
            // example 500 with 200 in cash expects "应收 500" and "现金 -200".
            const QStringList expected{group + u' ' + total.toString(), QStringLiteral("现金 ") + (-cash).toString()};
            if (found != expected)
                return QStringLiteral("%1: ledger rows %2, not %3").arg(number, found.join(u','), expected.join(u','));
        }
        // Reverse check: any ledger row whose number starts with this kind's prefix must belong to
        // a voucher found audited above. An unaudited or deleted voucher therefore has no rows.
        QSqlQuery posted = Sql::exec(db, QStringLiteral("select distinct FDH from %1 where FDH like ?").arg(ledger),
                                     {info.prefix + u'%'});
        while (posted.next())
            if (!audited.contains(posted.value(0).toString()))
                return QStringLiteral("%1: ledger rows of a voucher not audited").arg(posted.value(0).toString());
    }
    // An empty string tells the sequence's check that this rule holds.
    return {};
}

// Drives the real finance dialog with a seeded ActionSequence. A second connection plays another
// workstation that audits, voids and re-splits the voucher the page shows.
class OtherVoucherActionSequenceTest : public OtherVoucherWalkTest
{
protected:
    void seedStore() override
    {
        OtherVoucherWalkTest::seedStore();
        // A second client, K2, gives the client picker two codes to choose between.
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','东方百货','DF','客户')");
        // Each kind's report layout is copied into the program's report folder, and the printer is
        // set to print directly, so 打 印 has something to render into the recorded output.
        ASSERT_TRUE(QDir(database().programDir()).mkpath(QStringLiteral("report")));
        for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
            const QString file = info.name + QStringLiteral(".vrt");
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(file),
                                    QDir(database().programDir()).filePath(QStringLiteral("report/") + file)));
        }
        Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', P_MoShi='直接打印', PCount='1'");
    }

    void TearDown() override
    {
        // Objects holding the second connection go first, then the connection itself, all before
        // the base fixture tears down the database.
        m_elsewhere.reset();
        m_store.reset();
        m_second = QSqlDatabase();
        OtherVoucherWalkTest::TearDown();
    }

    void runPage(OtherVoucherKind kind)
    {
        // Set before any action is added, since addActions and every helper read the kind through
        // m_info.
        m_info = &otherVoucherKind(kind);
        backOffice->finance().setReportOutput(&m_output);
        const int steps = ActionSequence::steps(80);
        // One second-workstation connection serves both seeds. Its vouchers are stamped with
        // period 201008 and operator 李四.
        m_second = database().openAnother(QStringLiteral("second-workstation"));
        m_elsewhere = std::make_unique<OtherVoucherData>(m_second, [] {
            return VoucherContext{QStringLiteral("201008"), QStringLiteral("李四"), QStringLiteral("102")};
        });
        // Each kind gets its own seed base, 9000 + kind × 100, and two seeds run from it.
        for (const quint64 seed : ActionSequence::seeds(9000 + quint64(kind) * 100, 2)) {
            m_store = std::make_unique<StoreInvariants>(db());
            ActionSequence sequence(seed);
            addActions(sequence);
            // The checks run after every step: store rules, the voucher/ledger agreement above,
            // and faults the page helpers noted.
            sequence.addCheck(QStringLiteral("store"), [this] { return m_store->check(); });
            sequence.addCheck(QStringLiteral("other vouchers"), [this] { return otherVouchersPosted(db()); });
            // std::exchange hands back m_broken and empties it, so each noted fault fails the
            // check once.
            sequence.addCheck(QStringLiteral("page"), [this] { return std::exchange(m_broken, QString()); });
            sequence.planSteps(steps);
            int taken = 0;
            bool holds = true;
            // The outer loop reopens the page whenever the clerk closed it, until all steps are
            // taken or a check fails.
            while (holds && taken < steps) {
                // The inner loop runs one step at a time so that a close action, through m_closed,
                // ends it while the dialog still exists. taken keeps counting across reopenings.
                const bool ran = runAction(m_info->action, [&](QDialog &window) {
                    QApplication::setActiveWindow(&window);
                    m_window = &window;
                    m_closed = false;
                    for (; holds && !m_closed && taken < steps; ++taken)
                        holds = sequence.run(1);
                });
                // Cleared so no helper can reach the dialog after runAction has closed it.
                m_window = nullptr;
                ASSERT_TRUE(ran);
            }
            // Once a check fails, the remaining seeds are skipped.
            if (!holds)
                return;
        }
    }

private:
    void addActions(ActionSequence &s)
    {
        // Weights favour typing amounts and auditing (10 each) over rare actions such as memo and
        // print (1 each).
        s.addAction(QStringLiteral("new"), 6, [this](Rng &) { return stepTo("NewButton", QStringLiteral("新 单")); });
        // Only kinds with a client show the client box and its picker.
        if (m_info->hasClient) {
            s.addAction(QStringLiteral("client"), 4, [this](Rng &rng) { return chooseKey(rng, QStringLiteral("FClientNo")); });
            s.addAction(QStringLiteral("pick client"), 1, [this](Rng &rng) { return pickClient(rng); });
        }
        s.addAction(QStringLiteral("type"), 3, [this](Rng &rng) { return chooseKey(rng, m_info->typeColumn); });
        s.addAction(QStringLiteral("amount"), 10, [this](Rng &rng) { return typeInto(rng, QStringLiteral("FJE")); });
        s.addAction(QStringLiteral("cash"), 8, [this](Rng &rng) { return typeInto(rng, QStringLiteral("XJ_JE")); });
        s.addAction(QStringLiteral("on account"), 4, [this](Rng &rng) { return typeInto(rng, QStringLiteral("GZ_JE")); });
        s.addAction(QStringLiteral("memo"), 1, [this](Rng &) {
            typeText(box(*m_window, QStringLiteral("FMemo")), QStringLiteral("八月"));
            return QStringLiteral("memo");
        });
        s.addAction(QStringLiteral("prior"), 4, [this](Rng &) { return stepTo("PriorButton", QStringLiteral("上一张")); });
        s.addAction(QStringLiteral("next"), 4, [this](Rng &) { return stepTo("NextButton", QStringLiteral("下一张")); });
        s.addAction(QStringLiteral("audit"), 10, [this](Rng &) { return audit(); });
        s.addAction(QStringLiteral("void"), 3, [this](Rng &rng) {
            // The void confirmation is answered yes in 60 of 100 runs. The answers are cleared
            // afterwards so no later prompt reuses them.
            prompt.answers = {ActionSequence::chance(rng, 60)};
            const QString step = clickSaying("VoidButton", QStringLiteral("作 废"));
            prompt.answers.clear();
            return step;
        });
        s.addAction(QStringLiteral("print"), 1, [this](Rng &) { return clickSaying("PrintButton", QStringLiteral("打 印")); });
        s.addAction(QStringLiteral("close"), 2, [this](Rng &) {
            // Set before the click, because the step must stop the inner loop even if closing is
            // refused with a message.
            m_closed = true;
            return clickSaying("CloseButton", QStringLiteral("关  闭"));
        });
        s.addAction(QStringLiteral("audit elsewhere"), 3, [this](Rng &) { return auditElsewhere(); });
        s.addAction(QStringLiteral("void elsewhere"), 2, [this](Rng &) { return voidElsewhere(); });
        s.addAction(QStringLiteral("split elsewhere"), 2, [this](Rng &rng) { return splitElsewhere(rng); });
        // The clerk edits a voucher another workstation saves meanwhile, then leaves it.
        s.addAction(QStringLiteral("edit, changed elsewhere, leave"), 2, [this](Rng &rng) {
            // An unsaved edit, a split stored meanwhile by the second workstation, then 上一张:
            // leaving must not save the page's copy over the stored change.
            const QString edited = ActionSequence::chance(rng, 50) ? chooseKey(rng, m_info->typeColumn)
                                                                   : typeInto(rng, QStringLiteral("XJ_JE"));
            const QString elsewhere = splitElsewhere(rng);
            return edited + QStringLiteral("; ") + elsewhere + QStringLiteral("; ") + stepTo("PriorButton", QStringLiteral("上一张"));
        });
    }

    // Clears the prompt, runs the work, and returns the step name followed by whatever was said,
    // e.g. "审 核 … → 审核成功！".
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

    QString chooseKey(Rng &rng, const QString &name)
    {
        // One of four navigation keys moves the combo. The key code is logged in hex, followed by
        // the text it lands on.
        auto *combo = find<QComboBox>(*m_window, name);
        const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End};
        const Qt::Key key = keys[ActionSequence::pick(rng, 4)];
        combo->setFocus();
        return saying(QStringLiteral("%1 key %2").arg(name).arg(int(key), 0, 16), [combo, key] { QTest::keyClick(combo, key); })
            + QStringLiteral(" (%1)").arg(combo->currentText());
    }

    QString pickClient(Rng &rng)
    {
        // A disabled header means the voucher is locked, so picking a client is skipped.
        if (!find<QWidget>(*m_window, QStringLiteral("HeaderGroup"))->isEnabled())
            return QStringLiteral("* (the voucher is locked)");
        // Either K1 or K2, the two clients in the store.
        const QString code = QStringLiteral("K") + QString::number(1 + ActionSequence::pick(rng, 2));
        return saying(QStringLiteral("* → ") + code,
                      [this, code] { pickPartner(*m_window, QStringLiteral("DBGridEh3"), code, QStringLiteral("ClientButton")); });
    }

    // Text typed into an amount box, left with Enter (the split follows) or not.
    QString typeInto(Rng &rng, const QString &name)
    {
        QLineEdit *edit = box(*m_window, name);
        // A quarter of the entries are odd text; the rest look like numbers. Enter, which lets the
        // split follow, is pressed in 60 of 100 runs.
        const QString text = ActionSequence::chance(rng, 25) ? oddNumberText(rng) : numberLikeText(rng);
        const bool enter = ActionSequence::chance(rng, 60);
        edit->setFocus();
        // Select-all then Delete empties the box first, so the typed text replaces the old value;
        // empty text leaves the box empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty())
            typeText(edit, text);
        const QString step = saying(QStringLiteral("%1 '%2'%3").arg(name, text, enter ? QStringLiteral(" ⏎") : QString()), [&] {
            if (enter)
                QTest::keyClick(edit, Qt::Key_Return);
        });
        // The three boxes are logged after the step, showing how the page split the amount.
        return step + QStringLiteral(" (%1 = %2 + %3)")
                          .arg(box(*m_window, "FJE")->text(), box(*m_window, "XJ_JE")->text(), box(*m_window, "GZ_JE")->text());
    }

    // Each voucher as stored, by id: number, client, type, amount, cash, on account ("|" between),
    // then its mark and memo.
    using Vouchers = QHash<QString, QString>;
    Vouchers stored() const
    {
        Vouchers rows;
        // Read through the second connection, as another workstation would see it. Kinds without a
        // client select a constant '' so column positions stay the same.
        QSqlQuery q = Sql::exec(m_second, QStringLiteral("select id, DH, %1, %2, FJE, XJ_JE, GZ_JE, isFlag, FMemo from %3")
                                              .arg(m_info->hasClient ? QStringLiteral("FClientNo") : QStringLiteral("''"),
                                                   m_info->typeColumn, m_info->table));
        while (q.next()) {
            QStringList parts;
            // Columns 1–8 are number, client, type, three amounts, mark and memo. The amounts are
            // normalised so formatting differences between the box and the store do not count as
            // changes.
            for (int column = 1; column <= 8; ++column)
                parts << (column >= 4 && column <= 6 ? amountText(q.value(column)) : q.value(column).toString().trimmed());
            rows.insert(q.value(0).toString(), parts.join(u'|'));
        }
        return rows;
    }
    static QString amountText(const QVariant &value)
    {
        // Empty reads as "0", so an empty box and an empty stored amount compare equal. Text that
        // does not parse is kept with a leading "?" so it never matches a number.
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QStringLiteral("0");
        const std::optional<Decimal> amount = Decimal::parse(text, Decimal::AmountPlaces);
        return amount ? amount->toString() : QStringLiteral("?") + text;
    }
    // The first six fields (number, client, type and the three amounts) are what shownVoucher
    // builds from the page.
    static QString party(const QString &row) { return row.section(u'|', 0, 5); }
    QString shownVoucher() const
    {
        auto *type = find<QComboBox>(*m_window, m_info->typeColumn);
        const QString client = m_info->hasClient ? find<KeyedComboBox>(*m_window, QStringLiteral("FClientNo"))->currentKey() : QString();
        // When no type is chosen, the placeholder text stands in, giving the same six fields in
        // the same order as party.
        return QStringList{find<QLabel>(*m_window, "DH")->text(), client,
                           type->currentText().isEmpty() ? type->placeholderText() : type->currentText(),
                           amountText(box(*m_window, "FJE")->text()), amountText(box(*m_window, "XJ_JE")->text()),
                           amountText(box(*m_window, "GZ_JE")->text())}
            .join(u'|');
    }
    // The id box is empty while the voucher shown has never been stored.
    QString shownId() const { return box(*m_window, "id")->text(); }

    // 上一张, 下一张 and 新 单: the voucher left may be saved, as the page showed it; every other
    // voucher stays as stored, and the page names whom the one arrived at names. A new voucher
    // names nobody and no amount.
    QString stepTo(const char *button, const QString &name)
    {
        // VoucherBrowsing compares the store before and after the click with what the page showed,
        // and appends any fault to m_broken.
        const QString step = VoucherBrowsing{6, 2}.step(
            name, [this] { return stored(); }, [this] { return shownId(); }, [this] { return shownVoucher(); },
            [&] { return clickSaying(button, name); }, m_broken);
        // Read after the click, because stepping onto a new voucher empties the id.
        const bool arrivedNew = shownId().isEmpty();
        // Checked only when no message interrupted the step. "||" + "|0|0|0" is an empty number,
        // client and type with three zero amounts.
        if (name == QStringLiteral("新 单") && arrivedNew && prompt.messages.isEmpty()
            && shownVoucher() != QStringLiteral("||") + QStringLiteral("|0|0|0"))
            m_broken += QStringLiteral("a new voucher starts as %1\n").arg(shownVoucher());
        return step;
    }

    // What the page shows when it says "审核成功！" is the voucher stored; what it says of a voucher
    // it could not audit holds too.
    QString audit()
    {
        // Captured before the click, since a refused or successful audit may reload the boxes.
        const QString split = QStringLiteral("%1 = %2 + %3")
                                  .arg(box(*m_window, "FJE")->text(), box(*m_window, "XJ_JE")->text(), box(*m_window, "GZ_JE")->text());
        const QString id = shownId();
        const QString step = clickSaying("AuditButton", QStringLiteral("审 核 ") + split);
        const Vouchers after = stored();
        const QStringList said = prompt.texts();
        if (said.contains(QStringLiteral("此单据已不存在！")) && after.contains(id))
            m_broken += QStringLiteral("voucher %1 said to be gone is stored as %2\n").arg(id, after.value(id));
        // Field 6 is the stored mark. Both "1" and "true" count, since database engines return the
        // flag differently.
        const QString mark = after.value(id).section(u'|', 6, 6);
        if (said.contains(QStringLiteral("单据已经审核！")) && mark != QStringLiteral("1") && mark != QStringLiteral("true"))
            m_broken += QStringLiteral("voucher %1 said to be audited is stored as %2\n").arg(id, after.value(id));
        if (!said.contains(QStringLiteral("审核成功！")))
            return step;
        // Re-read after the click, because a voucher audited straight from 新 单 only gets its id
        // through the audit.
        const QString audited = shownId();
        if (audited.isEmpty() || party(after.value(audited)) != shownVoucher())
            m_broken += QStringLiteral("审核成功！ shows %1, voucher %2 is stored as %3\n").arg(shownVoucher(), audited, after.value(audited));
        return step + u' ' + find<QLabel>(*m_window, "DH")->text();
    }

    // Another workstation audits the saved voucher shown, with the split it has stored.
    QString auditElsewhere()
    {
        const QString number = find<QLabel>(*m_window, "DH")->text();
        // The number label is empty until the voucher is stored.
        if (number.isEmpty())
            return QStringLiteral("elsewhere: no saved voucher to audit");
        // The second workstation reopens the voucher by number. A current row below zero means it
        // has been deleted in the meantime.
        m_elsewhere->openNumber(m_info->kind, number);
        const DataSet &set = m_elsewhere->vouchers(m_info->kind);
        if (set.currentRow() < 0)
            return QStringLiteral("elsewhere: %1 is gone").arg(number);
        // Audits with the split stored rather than the one the page shows, so this step cannot
        // post numbers nobody saved.
        const OtherVoucherAudit::Split split{set.text("FJE"), set.text("XJ_JE"), set.text("GZ_JE")};
        return saying(QStringLiteral("elsewhere: audit %1 (%2 = %3 + %4)").arg(number, split.amount, split.cash, split.onAccount),
                      [&] { OtherVoucherAudit::audit(*m_elsewhere, m_info->kind, split); });
    }

    QString voidElsewhere()
    {
        const QString id = box(*m_window, "id")->text();
        // Only unaudited rows are deleted. An audited voucher keeps both its ledger rows, so the
        // store rules still hold; gone is 0 or 1.
        const int gone = id.isEmpty()
            ? 0
            : Sql::execAffected(m_second, QStringLiteral("delete from %1 where id=? and isFlag=0").arg(m_info->table), {id});
        return QStringLiteral("elsewhere: void %1 (%2 deleted)").arg(id).arg(gone);
    }

    // Another workstation stores its own split into the open voucher shown: part cash, the rest on account.
    QString splitElsewhere(Rng &rng)
    {
        const QString id = box(*m_window, "id")->text();
        // The on-account part is amount - cash, so the stored split adds up whatever pick returns.
        // For example, amount 40 with cash 15 stores 40 = 15 + 25.
        const int amount = 1 + ActionSequence::pick(rng, 99);
        const int cash = ActionSequence::pick(rng, amount + 1);
        // isFlag=0 leaves audited vouchers untouched. An empty id changes nothing and reports 0.
        const int changed = id.isEmpty()
            ? 0
            : Sql::execAffected(m_second,
                  QStringLiteral("update %1 set FJE=?, XJ_JE=?, GZ_JE=? where id=? and isFlag=0").arg(m_info->table),
                  {amount, cash, amount - cash, id});
        return QStringLiteral("elsewhere: split of %1 := %2 = %3 + %4 (%5 changed)")
            .arg(id)
            .arg(amount)
            .arg(cash)
            .arg(amount - cash)
            .arg(changed);
    }

    const OtherVoucherKindInfo *m_info = nullptr;
    // Valid only while runAction shows the dialog; it is null between openings.
    QDialog *m_window = nullptr;
    // Set by the close action and reset each time the page is opened.
    bool m_closed = false;
    QSqlDatabase m_second;
    std::unique_ptr<OtherVoucherData> m_elsewhere;
    std::unique_ptr<StoreInvariants> m_store;
    RecordingOutput m_output;
    // Emptied by the "page" check after every step.
    QString m_broken; // what the page did wrong in the last steps
};

TEST_P(OtherVoucherActionSequenceTest, IncomePageKeepsTheLedgerWhateverTheClerkDoes)
{
    // Income vouchers have a client and post to ShouKuan.
    runPage(OtherVoucherKind::Income);
}

TEST_P(OtherVoucherActionSequenceTest, ExpensePageKeepsTheLedgerWhateverTheClerkDoes)
{
    // Expense vouchers have no client and post to FuKuan.
    runPage(OtherVoucherKind::Expense);
}

INSTANTIATE_DB_TEST_SUITE(OtherVoucherActionSequenceTest);

} // namespace
