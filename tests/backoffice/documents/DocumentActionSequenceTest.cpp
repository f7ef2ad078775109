// The purchase and sales pages driven through seeded random sequences of what a clerk (and a
// second workstation) can do, with the store's rules checked after every step.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "common/posting/StockPosting.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>

namespace {

using Rng = ActionSequence::Rng;

struct PageSpec
{
    DocPage page;
    const char *receipt;
    const char *returns;
    QStringList headerCombos;
    QStringList tenders; // typed amounts of the payment group, the discount first
    QList<LineRole> typedRoles;
};

const PageSpec Purchase{DocPage::Purchase,
                        "采 购 入 库",
                        "采 购 退 货",
                        {"FDepot", "FProvider", "FFZR"},
                        {"FYHJE", "FK_JE", "XY_JE", "PJ_JE", "QT_JE", "Fjd_JinE"},
                        {LineRole::Quantity, LineRole::Price}};
const PageSpec Sales{DocPage::Sales,
                     "销 售 出 库",
                     "销 售 退 货",
                     {"FDepotNO", "FClientNO", "FFZR"},
                     {"YH_JE", "XJ_JE", "XY_JE", "PJ_JE", "QT_JE", "FZK"},
                     {LineRole::Quantity, LineRole::ListPrice, LineRole::Discount}};

const QStringList PaymentColumns = {"FJE", "GZ_JE", "XY_JE", "PJ_JE", "QT_JE"};

class DocumentActionSequenceTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Stock to sell, held before the sequence starts: the checks follow its changes only.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2),('G2','01',20,80,4),"
                        "('G1','02',5,10,2)");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT,yxGuaZhang) values('C2','赊账客户','C2','客户',0,'启用')");
        other = database().openAnother(QStringLiteral("second-workstation"));
        // Windows the clerk would close by hand (a picker listing several goods) are closed for them.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();
    }

    void TearDown() override
    {
        closer.stop();
        DocumentWindowTest::TearDown();
    }

    JXCPage &page() const { return window->currentPage(); }
    DocumentEntry &entry() const { return page().entry(); }
    QLineEdit *field(const QString &column) const { return page().fieldEdit(column); }

    void openWindow(Rng &rng)
    {
        open(spec.page, ActionSequence::chance(rng, 25) ? spec.returns : spec.receipt);
    }

    // Answers the questions the next action asks, at random.
    void answerAtRandom(Rng &rng)
    {
        prompt.answers.clear();
        for (int i = 0; i < 3; ++i)
            prompt.answers << ActionSequence::chance(rng, 60);
    }

    int messagesSoFar() const { return int(prompt.messages.size()); }
    bool saidSince(int from, const QString &text) const
    {
        for (int i = from; i < prompt.messages.size(); ++i) {
            if (prompt.messages.at(i).text == text)
                return true;
        }
        return false;
    }
    bool askedSince(int from) const
    {
        for (int i = from; i < prompt.messages.size(); ++i) {
            if (prompt.messages.at(i).kind == QLatin1String("confirm"))
                return true;
        }
        return false;
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else // what QTest cannot name as a key still arrives as typed text
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    QVariant stored(const QString &number, const QString &column) const
    {
        return Sql::scalar(db(), QStringLiteral("select %1 from %2 where DH=?").arg(column, entry().kind().headerTable), {number});
    }

    // The header's edits that are not stored yet, by column.
    QHash<QString, QString> pendingEdits() const
    {
        QHash<QString, QString> edits;
        if (!entry().hasUnsavedHeader())
            return edits;
        const DataSet &header = entry().header();
        for (const QString &f : header.fieldNames()) {
            if (header.isChanged(f))
                edits.insert(f, header.text(f));
        }
        return edits;
    }

    // A document that gave way without a question kept what the clerk typed into it.
    // A purchase without lines goes silently, edits and all: it holds nothing to keep.
    void expectKeptUnlessAsked(const QString &number, const QHash<QString, QString> &edits, int from, const QString &what)
    {
        if (edits.isEmpty() || askedSince(from) || number.isEmpty())
            return;
        const bool gone = !stored(number, QStringLiteral("DH")).isValid();
        if (gone && count(QStringLiteral("select count(*) from %1 where DH=?").arg(entry().kind().linesTable), {number}) == 0)
            return;
        for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
            const QString now = stored(number, it.key()).toString();
            const bool same = DataSet::isNumericType(stored(number, it.key()).metaType()) || it.value().isEmpty()
                                  ? Decimal::fromVariant(now) == Decimal::fromVariant(it.value())
                                  : now == it.value();
            if (!same)
                violation += QStringLiteral("%1 dropped %2 = '%3' of %4 without a question (stored '%5')\n")
                                 .arg(what, it.key(), it.value(), number, now);
        }
    }

    QHash<QString, Decimal> shownPayment() const
    {
        QHash<QString, Decimal> shown;
        for (const QString &c : PaymentColumns)
            shown.insert(c, entry().header().decimal(c));
        return shown;
    }

    AuditSettings auditSettings() const
    {
        return {refusesNegativeStock(settings.text(QStringLiteral("CG_FuKuCun"))), settings.text(QStringLiteral("CG_HuoKuanQueRen"))};
    }

    // ---- what the clerk does -------------------------------------------------------------------

    QString chooseHeader(Rng &rng)
    {
        const QString column = spec.headerCombos.at(ActionSequence::pick(rng, int(spec.headerCombos.size())));
        auto *box = qobject_cast<KeyedComboBox *>(page().fieldFor(column));
        if (!box || !box->isEnabled())
            return QStringLiteral("choose %1 (not there)").arg(column);
        box->setCurrentIndex(-1);
        const int downs = 1 + ActionSequence::pick(rng, 2);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        return QStringLiteral("choose %1 '%2'").arg(column, box->currentText());
    }

    QString enterGoods(Rng &rng)
    {
        static const QStringList goods = {"G1", "G2", "X9"};
        const QString code = goods.at(ActionSequence::pick(rng, int(goods.size())));
        QLineEdit *edit = page().lineEdit(LineRole::Goods);
        typeInto(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        return QStringLiteral("goods '%1' Enter").arg(code);
    }

    QString typeGoodsOnly(Rng &rng)
    {
        const QString code = ActionSequence::chance(rng, 50) ? QStringLiteral("G1") : QStringLiteral("G2");
        typeInto(page().lineEdit(LineRole::Goods), code);
        return QStringLiteral("goods '%1' typed").arg(code);
    }

    QString typeLineNumber(Rng &rng)
    {
        const LineRole role = spec.typedRoles.at(ActionSequence::pick(rng, int(spec.typedRoles.size())));
        QLineEdit *edit = page().lineEdit(role);
        const QString text = numberLikeText(rng);
        if (!edit->isEnabled())
            return QStringLiteral("line %1 (disabled)").arg(edit->objectName());
        typeInto(edit, text);
        edit->clearFocus();
        return QStringLiteral("line %1 '%2'").arg(edit->objectName(), text);
    }

    QString append(Rng &)
    {
        page().findChild<QPushButton *>(QStringLiteral("AppendButton"))->click();
        return QStringLiteral("+");
    }

    QString deleteLine(Rng &rng)
    {
        DataSet &lines = entry().lines();
        if (!lines.isOpen() || lines.isEmpty())
            return QStringLiteral("delete line (none)");
        const int row = ActionSequence::pick(rng, lines.rowCount());
        lines.setCurrentRow(row);
        window->findChild<QAction *>(QStringLiteral("DeleteLine"))->trigger();
        return QStringLiteral("delete line %1").arg(row + 1);
    }

    QString typeAmount(Rng &rng)
    {
        const QString column = spec.tenders.at(ActionSequence::pick(rng, int(spec.tenders.size())));
        if (column == spec.tenders.first()) {
            auto *box = page().findChild<QCheckBox *>(QStringLiteral("CheckBox_YouHui"));
            if (!box->isChecked())
                box->click();
        }
        QLineEdit *edit = field(column);
        if (!edit || !edit->isEnabled())
            return QStringLiteral("type %1 (disabled)").arg(column);
        const QString text = numberLikeText(rng);
        typeInto(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clearFocus();
        return QStringLiteral("type %1 '%2' Enter").arg(column, text);
    }

    QString audit(Rng &)
    {
        const int from = messagesSoFar();
        const QString number = entry().number();
        const auto before = entry().isEditable() && !entry().hasUnsavedHeader() ? shownPayment() : QHash<QString, Decimal>();
        page().findChild<QPushButton *>(QStringLiteral("AuditButton"))->click();
        if (saidSince(from, QStringLiteral("审核成功！"))) {
            for (const QString &c : PaymentColumns) {
                const Decimal shown = Decimal::fromVariant(field(c) ? field(c)->text() : entry().header().text(c));
                if (shown != Decimal::fromVariant(stored(number, c)))
                    violation += QStringLiteral("%1 showed %2 = %3 at success, stored %4\n")
                                     .arg(number, c, shown.toString(), stored(number, c).toString());
            }
        } else if (!before.isEmpty() && entry().number() == number && !entry().isAudited() && shownPayment() != before) {
            violation += QStringLiteral("a failed audit of %1 changed its payment\n").arg(number);
        }
        return QStringLiteral("audit %1").arg(number);
    }

    QString newDocument(Rng &rng)
    {
        answerAtRandom(rng);
        const int from = messagesSoFar();
        const QString number = entry().number();
        const auto edits = pendingEdits();
        page().findChild<QPushButton *>(QStringLiteral("NewButton"))->click();
        expectKeptUnlessAsked(number, edits, from, QStringLiteral("新 单"));
        return QStringLiteral("新 单 (answers %1)").arg(prompt.answers.size());
    }

    QString voidDocument(Rng &rng)
    {
        answerAtRandom(rng);
        page().findChild<QPushButton *>(QStringLiteral("VoidButton"))->click();
        return QStringLiteral("作 废 %1").arg(entry().number());
    }

    QString closeAndReopen(Rng &rng)
    {
        answerAtRandom(rng);
        const int from = messagesSoFar();
        const QString number = entry().number();
        const auto edits = pendingEdits();
        window->reject();
        const bool closed = !window->isVisible();
        if (closed)
            expectKeptUnlessAsked(number, edits, from, QStringLiteral("closing"));
        if (closed)
            openWindow(rng);
        return closed ? QStringLiteral("close and open again") : QStringLiteral("close (refused)");
    }

    // ---- what another workstation does meanwhile ---------------------------------------------

    QString otherAudits(Rng &)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other audits (nothing)");
        DocumentEntry elsewhere(other, entry().kind(), &DocumentTest::context);
        elsewhere.setReturn(entry().isReturn());
        elsewhere.load(number);
        DocumentAudit(elsewhere, context(), auditSettings()).run();
        return QStringLiteral("other workstation audits %1").arg(number);
    }

    QString otherVoids(Rng &)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other voids (nothing)");
        DocumentEntry elsewhere(other, entry().kind(), &DocumentTest::context);
        elsewhere.load(number);
        elsewhere.voidDocument();
        return QStringLiteral("other workstation voids %1").arg(number);
    }

    void run(const PageSpec &page, int steps)
    {
        spec = page;
        for (quint64 seed : ActionSequence::seeds(page.page == DocPage::Purchase ? 1000 : 2000, 2)) {
            ActionSequence sequence(seed);
            Rng &rng = sequence.rng();
            settings.setText(QStringLiteral("CG_HuoKuanQueRen"),
                             ActionSequence::chance(rng, 50) ? QStringLiteral("需要确认") : QStringLiteral("不需确认"));
            settings.setText(QStringLiteral("CG_FuKuCun"), ActionSequence::chance(rng, 70) ? QStringLiteral("开启") : QStringLiteral("关闭"));
            settings.setText(QStringLiteral("XS_ZheKou"), QStringLiteral("手动输入"));
            settings.setText(QStringLiteral("ZK_ZKL"), QStringLiteral("50"));
            openWindow(rng);
            StoreInvariants store(db());
            const auto act = [this](QString (DocumentActionSequenceTest::*action)(Rng &)) {
                return [this, action](Rng &r) { return (this->*action)(r); };
            };
            sequence.addAction("choose", 6, act(&DocumentActionSequenceTest::chooseHeader));
            sequence.addAction("goods", 10, act(&DocumentActionSequenceTest::enterGoods));
            sequence.addAction("goods typed", 3, act(&DocumentActionSequenceTest::typeGoodsOnly));
            sequence.addAction("line number", 6, act(&DocumentActionSequenceTest::typeLineNumber));
            sequence.addAction("+", 10, act(&DocumentActionSequenceTest::append));
            sequence.addAction("delete line", 2, act(&DocumentActionSequenceTest::deleteLine));
            sequence.addAction("amount", 10, act(&DocumentActionSequenceTest::typeAmount));
            sequence.addAction("audit", 6, act(&DocumentActionSequenceTest::audit));
            sequence.addAction("new", 4, act(&DocumentActionSequenceTest::newDocument));
            sequence.addAction("void", 1, act(&DocumentActionSequenceTest::voidDocument));
            sequence.addAction("close", 2, act(&DocumentActionSequenceTest::closeAndReopen));
            sequence.addAction("other audits", 1, act(&DocumentActionSequenceTest::otherAudits));
            sequence.addAction("other voids", 1, act(&DocumentActionSequenceTest::otherVoids));
            sequence.addCheck("store", [&store] { return store.check(); });
            sequence.addCheck("window", [this] { return std::exchange(violation, QString()); });
            sequence.addCheck("no box inside a transaction", [this] {
                for (const auto &m : prompt.messages) {
                    if (m.insideTransaction)
                        return QStringLiteral("said inside a transaction: ") + m.text;
                }
                return QString();
            });
            sequence.run(steps);
            prompt.answers = {false, false, false};
            window->reject();
        }
    }

    PageSpec spec = Purchase;
    QSqlDatabase other;
    QTimer closer;
    QString violation;
};

TEST_P(DocumentActionSequenceTest, PurchasePageActionSequence)
{
    run(Purchase, ActionSequence::steps(150));
}

TEST_P(DocumentActionSequenceTest, SalesPageActionSequence)
{
    run(Sales, ActionSequence::steps(150));
}

INSTANTIATE_DB_TEST_SUITE(DocumentActionSequenceTest);

} // namespace
