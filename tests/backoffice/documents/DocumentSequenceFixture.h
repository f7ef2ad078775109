#pragma once

// The document window driven through seeded random sequences of what a clerk (and a second
// workstation) can do, with the store's rules and the window's own checked after every step.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/masterdata/PickCaller.h"
#include "common/posting/StockPosting.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <functional>

// What a sequence drives on one page.
struct SequencePage
{
    DocPage page = DocPage::Purchase;
    QString receipt;            // the kind caption of a receipt or issue; empty: the page's own
    QString returns;            // the kind caption of a return; empty: the page has none
    QStringList headerCombos;   // the header's combos, by column
    QStringList tenders;        // the money boxes typed, by column
    QString tenderSwitch;       // a check box that opens the first tender's box
    QStringList shown;          // header figures shown that must be stored as shown at "审核成功！"
    QList<LineRole> typedRoles; // the line-entry boxes typed into
    quint64 firstSeed = 0;
};

class DocumentSequenceTest : public DocumentWindowTest
{
protected:
    using Rng = ActionSequence::Rng;

    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Stock held before the sequence starts: the checks follow its changes only.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2),('G2','01',20,80,4),"
                        "('G1','02',5,10,2)");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT,yxGuaZhang) values('C2','赊账客户','C2','客户',0,'启用')");
        Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName,ClsType) values('B1','门店部','部门')");
        other = database().openAnother(QStringLiteral("second-workstation"));
        // Windows the clerk would close by hand (a picker listing several goods) are closed for
        // them; the other receipt's list, from which its goods are always chosen, hands one over.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == picker.get() && picker->PickCaller() == PickCallers::OtherReceipt)
                picker->pickGoodsDirectly(PickCallers::OtherReceipt, ++listPicks % 2 ? QStringLiteral("G1") : QStringLiteral("G2"));
            if (modal != QApplication::activeModalWidget() || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        closer.start();
    }

    void TearDown() override
    {
        closer.stop();
        other = QSqlDatabase();
        DocumentWindowTest::TearDown();
    }

    JXCPage &page() const { return window->currentPage(); }
    DocumentEntry &entry() const { return page().entry(); }
    QLineEdit *field(const QString &column) const { return page().fieldEdit(column); }

    void openWindow(Rng &rng)
    {
        const bool isReturn = ActionSequence::chance(rng, 25) && !spec.returns.isEmpty();
        open(spec.page, isReturn ? spec.returns : spec.receipt);
        activate();
    }

    // The window the clerk works in has the focus, so leaving a box finishes its editing as it
    // does for the clerk; a picker closed over it gives it back.
    void activate()
    {
        if (!window->isVisible() || QApplication::activeWindow() == window.get())
            return;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            violation += QStringLiteral("the document window could not be made active\n");
    }

    // A button pressed as the mouse presses it: the focus moves to it first.
    void press(const QString &button)
    {
        auto *b = page().findChild<QPushButton *>(button);
        b->setFocus(Qt::MouseFocusReason);
        b->click();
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
    int storedLines(const QString &number) const
    {
        return number.isEmpty() ? 0 : count(QStringLiteral("select count(*) from %1 where DH=?").arg(entry().kind().linesTable), {number});
    }

    // The lines shown are the lines stored: nothing changed them elsewhere since they were read.
    bool linesAsStored() const
    {
        const QString number = entry().number();
        if (number.isEmpty() || !entry().lines().isOpen())
            return false;
        const Decimal total = Decimal::fromVariant(
            Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where DH=?").arg(entry().kind().linesTable), {number}));
        return storedLines(number) == entry().lines().rowCount() && total == entry().lineTotal();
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
        if (gone && storedLines(number) == 0)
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

    QHash<QString, Decimal> shownFigures() const
    {
        QHash<QString, Decimal> shown;
        for (const QString &c : spec.shown)
            shown.insert(c, entry().header().decimal(c));
        return shown;
    }

    AuditSettings auditSettings() const
    {
        return {refusesNegativeStock(settings.text(QStringLiteral("CG_FuKuCun"))), settings.text(QStringLiteral("CG_HuoKuanQueRen"))};
    }

    // The number boxes of the line-entry row the clerk types into, by the line column each fills.
    QHash<QString, QLineEdit *> typedLineBoxes() const
    {
        static const QList<LineRole> numbers = {LineRole::Quantity, LineRole::Price,   LineRole::Discount,
                                                LineRole::ListPrice, LineRole::NewCost, LineRole::Cost};
        QHash<QString, QLineEdit *> boxes;
        for (const LineEdit &e : page().layout().lineEdits) {
            QLineEdit *edit = page().lineEdit(e.role);
            if (!e.column.isEmpty() && numbers.contains(e.role) && edit->isEnabled())
                boxes.insert(e.column, edit);
        }
        return boxes;
    }

    // A line "+" added holds what its boxes showed: an empty box stays empty, a number is the
    // number shown (at its column's places), and no line comes from a box holding no number.
    void expectLineAsTyped(const QString &number, const QHash<QString, QString> &typed)
    {
        const QVariant id = Sql::scalar(db(), QStringLiteral("select max(id) from %1 where DH=?").arg(entry().kind().linesTable), {number});
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const QVariant now = Sql::scalar(db(), QStringLiteral("select %1 from %2 where id=?").arg(it.key(), entry().kind().linesTable), {id});
            const QString text = it.value().trimmed();
            const auto value = Decimal::parse(text);
            const Decimal held = Decimal::fromVariant(now);
            const bool kept = text.isEmpty() ? now.isNull() : value && !now.isNull() && (held == *value || held == value->rounded(4));
            if (!kept)
                violation += QStringLiteral("line %1 of %2 holds %3 = '%4' where its box showed '%5'\n")
                                 .arg(id.toString(), number, it.key(), now.isNull() ? QStringLiteral("NULL") : now.toString(), text);
        }
        typedLines.insert(id.toLongLong(), typed);
    }

    // What a page checks of a document audited (here or elsewhere) beyond the store's rules.
    std::function<void(const QString &number)> onAudited;

    // ---- what the clerk does -------------------------------------------------------------------

    // A clerk who finds no document to enter into mostly starts one first, and mostly fills its
    // header at once; what was done, if so.
    QString startIfNone(Rng &rng)
    {
        if (entry().isEditable() || !ActionSequence::chance(rng, 70))
            return {};
        return newDocument(rng) + QStringLiteral(", then ");
    }

    QString choose(Rng &rng, const QString &column)
    {
        auto *box = qobject_cast<QComboBox *>(page().fieldFor(column));
        if (!box || !box->isEnabled())
            return QStringLiteral("choose %1 (not there)").arg(column);
        box->setCurrentIndex(-1);
        const int downs = 1 + ActionSequence::pick(rng, 2);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        return QStringLiteral("choose %1 '%2'").arg(column, box->currentText());
    }

    // Mostly a box still empty, as a clerk fills what is missing.
    QString chooseHeader(Rng &rng)
    {
        const QString started = startIfNone(rng);
        QStringList columns;
        for (const QString &c : spec.headerCombos) {
            const auto *box = qobject_cast<QComboBox *>(page().fieldFor(c));
            if (box && box->currentText().isEmpty())
                columns << c;
        }
        if (columns.isEmpty() || ActionSequence::chance(rng, 30))
            columns = spec.headerCombos;
        return started + choose(rng, columns.at(ActionSequence::pick(rng, int(columns.size()))));
    }

    QString enterGoods(Rng &rng)
    {
        const QString started = startIfNone(rng);
        static const QStringList goods = {"G1", "G2", "X9"};
        const QString code = goods.at(ActionSequence::pick(rng, int(goods.size())));
        QLineEdit *edit = page().lineEdit(LineRole::Goods);
        typeInto(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        return started + QStringLiteral("goods '%1' Enter").arg(code);
    }

    QString typeGoodsOnly(Rng &rng)
    {
        const QString started = startIfNone(rng);
        const QString code = ActionSequence::chance(rng, 50) ? QStringLiteral("G1") : QStringLiteral("G2");
        typeInto(page().lineEdit(LineRole::Goods), code);
        return started + QStringLiteral("goods '%1' typed").arg(code);
    }

    QString typeLineNumber(Rng &rng)
    {
        const QString started = startIfNone(rng);
        const LineRole role = spec.typedRoles.at(ActionSequence::pick(rng, int(spec.typedRoles.size())));
        QLineEdit *edit = page().lineEdit(role);
        const QString text = numberLikeText(rng);
        if (!edit->isEnabled())
            return started + QStringLiteral("line %1 (disabled)").arg(edit->objectName());
        typeInto(edit, text);
        edit->clearFocus();
        return started + QStringLiteral("line %1 '%2'").arg(edit->objectName(), text);
    }

    QString append(Rng &)
    {
        auto *plus = page().findChild<QPushButton *>(QStringLiteral("AppendButton"));
        plus->setFocus(Qt::MouseFocusReason); // the box left finishes its editing first
        const QString before = entry().number();
        const int linesBefore = storedLines(before);
        QHash<QString, QString> typed;
        const QHash<QString, QLineEdit *> boxes = typedLineBoxes();
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            typed.insert(it.key(), it.value()->text());
        plus->click();
        const QString number = entry().number();
        if (!number.isEmpty() && storedLines(number) > (number == before ? linesBefore : 0))
            expectLineAsTyped(number, typed);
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
        const QString started = startIfNone(rng);
        const QString column = spec.tenders.at(ActionSequence::pick(rng, int(spec.tenders.size())));
        if (column == spec.tenders.first() && !spec.tenderSwitch.isEmpty()) {
            auto *box = page().findChild<QCheckBox *>(spec.tenderSwitch);
            if (!box->isChecked())
                box->click();
        }
        QLineEdit *edit = field(column);
        if (!edit || !edit->isEnabled())
            return started + QStringLiteral("type %1 (disabled)").arg(column);
        const QString text = numberLikeText(rng);
        typeInto(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clearFocus();
        return started + QStringLiteral("type %1 '%2' Enter").arg(column, text);
    }

    QString audit(Rng &)
    {
        const int from = messagesSoFar();
        const QString number = entry().number();
        const bool asEntered = entry().isEditable() && !entry().hasUnsavedHeader() && linesAsStored();
        const auto before = asEntered ? shownFigures() : QHash<QString, Decimal>();
        press(QStringLiteral("AuditButton"));
        if (saidSince(from, QStringLiteral("审核成功！"))) {
            for (const QString &c : spec.shown) {
                const Decimal shown = Decimal::fromVariant(field(c) ? field(c)->text() : entry().header().text(c));
                if (shown != Decimal::fromVariant(stored(number, c)))
                    violation += QStringLiteral("%1 showed %2 = %3 at success, stored %4\n")
                                     .arg(number, c, shown.toString(), stored(number, c).toString());
            }
            if (onAudited)
                onAudited(number);
        } else if (asEntered && entry().number() == number && !entry().isAudited() && shownFigures() != before) {
            violation += QStringLiteral("a failed audit of %1 changed its payment\n").arg(number);
        }
        return QStringLiteral("audit %1").arg(number);
    }

    // "新 单", and mostly the new header's boxes chosen at once.
    QString newDocument(Rng &rng)
    {
        answerAtRandom(rng);
        const int from = messagesSoFar();
        const QString number = entry().number();
        const auto edits = pendingEdits();
        press(QStringLiteral("NewButton"));
        expectKeptUnlessAsked(number, edits, from, QStringLiteral("新 单"));
        QString done = QStringLiteral("新 单 (answers %1)").arg(prompt.answers.size());
        if (entry().isEditable() && entry().number().isEmpty() && ActionSequence::chance(rng, 70)) {
            for (const QString &column : spec.headerCombos)
                done += QStringLiteral(", ") + choose(rng, column);
        }
        return done;
    }

    QString voidDocument(Rng &rng)
    {
        answerAtRandom(rng);
        press(QStringLiteral("VoidButton"));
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

    std::unique_ptr<DocumentEntry> elsewhere(const QString &number) const
    {
        auto shown = std::make_unique<DocumentEntry>(other, entry().kind(), &DocumentTest::context);
        shown->setReturn(entry().isReturn());
        shown->load(number);
        return shown;
    }

    QString otherAudits(Rng &)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other audits (nothing)");
        const auto there = elsewhere(number);
        if (DocumentAudit(*there, context(), auditSettings()).run() == DocumentAudit::Result::Audited && onAudited)
            onAudited(number);
        return QStringLiteral("other workstation audits %1").arg(number);
    }

    QString otherVoids(Rng &)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other voids (nothing)");
        elsewhere(number)->voidDocument();
        return QStringLiteral("other workstation voids %1").arg(number);
    }

    QString otherDeletesLine(Rng &rng)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other deletes a line (nothing)");
        const auto there = elsewhere(number);
        DataSet &lines = there->lines();
        if (lines.isEmpty())
            return QStringLiteral("other deletes a line (none)");
        const int row = ActionSequence::pick(rng, lines.rowCount());
        lines.setCurrentRow(row);
        there->deleteCurrentLine();
        return QStringLiteral("other workstation deletes line %1 of %2").arg(row + 1).arg(number);
    }

    // ---- the run -------------------------------------------------------------------------------

    // Two seeded runs of `steps` on the page; `storeRules` are further rules of the store the page's
    // test asks after every step besides StoreInvariants::check().
    void run(const SequencePage &target, int steps, const std::function<QString(StoreInvariants &)> &storeRules = {})
    {
        spec = target;
        for (quint64 seed : ActionSequence::seeds(spec.firstSeed, 2)) {
            ActionSequence sequence(seed);
            Rng &rng = sequence.rng();
            settings.setText(QStringLiteral("CG_HuoKuanQueRen"),
                             ActionSequence::chance(rng, 50) ? QStringLiteral("需要确认") : QStringLiteral("不需确认"));
            settings.setText(QStringLiteral("CG_FuKuCun"), ActionSequence::chance(rng, 70) ? QStringLiteral("开启") : QStringLiteral("关闭"));
            settings.setText(QStringLiteral("XS_ZheKou"), QStringLiteral("手动输入"));
            settings.setText(QStringLiteral("ZK_ZKL"), QStringLiteral("50"));
            settings.setText(QStringLiteral("XS_DChengBen"), ActionSequence::chance(rng, 50) ? QStringLiteral("启用") : QStringLiteral("关闭"));
            openWindow(rng);
            StoreInvariants store(db());
            const auto act = [this](QString (DocumentSequenceTest::*action)(Rng &)) {
                return [this, action](Rng &r) {
                    activate();
                    return (this->*action)(r);
                };
            };
            sequence.addAction("choose", 6, act(&DocumentSequenceTest::chooseHeader));
            sequence.addAction("goods", 10, act(&DocumentSequenceTest::enterGoods));
            sequence.addAction("goods typed", 3, act(&DocumentSequenceTest::typeGoodsOnly));
            sequence.addAction("line number", 6, act(&DocumentSequenceTest::typeLineNumber));
            sequence.addAction("+", 10, act(&DocumentSequenceTest::append));
            sequence.addAction("delete line", 2, act(&DocumentSequenceTest::deleteLine));
            if (!spec.tenders.isEmpty())
                sequence.addAction("amount", 10, act(&DocumentSequenceTest::typeAmount));
            sequence.addAction("audit", 6, act(&DocumentSequenceTest::audit));
            sequence.addAction("new", 4, act(&DocumentSequenceTest::newDocument));
            sequence.addAction("void", 1, act(&DocumentSequenceTest::voidDocument));
            sequence.addAction("close", 2, act(&DocumentSequenceTest::closeAndReopen));
            sequence.addAction("other audits", 1, act(&DocumentSequenceTest::otherAudits));
            sequence.addAction("other voids", 1, act(&DocumentSequenceTest::otherVoids));
            sequence.addAction("other deletes a line", 1, act(&DocumentSequenceTest::otherDeletesLine));
            sequence.addCheck("store", [&store] { return store.check(); });
            if (storeRules)
                sequence.addCheck("store of the page", [&store, &storeRules] { return storeRules(store); });
            sequence.addCheck("window", [this] {
                // A number is shown only for a document stored under it.
                if (entry().hasDocument() && entry().header().state() == DataSet::State::Insert && !entry().number().isEmpty())
                    violation += QStringLiteral("the new document shows the number %1 it is not stored under\n").arg(entry().number());
                return std::exchange(violation, QString());
            });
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

    SequencePage spec;
    QSqlDatabase other;
    QTimer closer;
    int listPicks = 0;
    QString violation;
    // What the boxes of every line "+" added showed, by the line's id and column.
    QHash<qint64, QHash<QString, QString>> typedLines;
};
