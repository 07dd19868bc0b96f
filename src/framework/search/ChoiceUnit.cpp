/*
 * Asks the user for one of several options in a modal radio window and supplies the sort choices
 * of configured lists. The ChooseOneOf and ChooseQueryOf functions hand their options to
 * RunChoice, which differs between them only in form class and preset. SortChoicesFromFieldTable
 * fills two parallel lists of captions and terms, the shape ChooseSortOrder takes; that function
 * checks the terms, shows the window and turns the chosen number into an ORDER BY text.
 */
#include "ChoiceUnit.h"

#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"

#include <QTimer>

namespace {

// Shows a choice window without an owner, focused even when another
// program is in front; preset 0 checks nothing.
template <typename Form>
int RunChoice(const QStringList& options, int preset, const QString& caption) {
    Form form;
    for (const QString& o : options) form.RadioGroup->AddItem(o);
    // Presets count from 1 and the group from 0: preset 2 checks index 1, and preset 0 becomes -1,
    // which is no item.
    form.RadioGroup->setItemIndex(preset - 1);
    form.setWindowTitle(caption);
    // The zero timer fires only once exec() runs its event loop, when the window is up and can
    // take the focus. Passing the form as context drops the call if the form is destroyed first.
    QTimer::singleShot(0, &form, [&form] { QXFun::ForceFocus(&form); });
    return form.exec() == QDialog::Accepted ? form.ChosenNumber() : 0;
}

// A sort term: column names separated by commas, each with an optional
// " DESC".
bool IsSortTerm(const QString& term) {
    for (const QString& part : term.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        // " DESC" is five characters, hence chopped(5). "SIGN_DATE DESC, NAME" is split at the
        // comma and tested as "SIGN_DATE" and "NAME"; one part that fails rejects the whole term.
        if (!IsSqlName(t.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive) ? t.chopped(5).trimmed() : t))
            return false;
    }
    return true;
}

}  // namespace

int ChooseOneOf2(int preset, const QString& option1, const QString& option2, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2}, preset, caption);
}

int ChooseOneOf3(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3}, preset, caption);
}

int ChooseOneOf4(int, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4}, 0, caption);
}

int ChooseOneOf5(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& option5, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4, option5}, preset, caption);
}

int ChooseOneOf6(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                 const QString& option5, const QString& option6, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4, option5, option6}, 0, caption);
}

int ChooseQueryOf2(const QString& option1, const QString& option2, const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2}, 1, caption);
}

int ChooseQueryOf3(const QString& option1, const QString& option2, const QString& option3, const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2, option3}, 1, caption);
}

int ChooseQueryOf4(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                   const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2, option3, option4}, 1, caption);
}

QString ChooseSortOrder(const QStringList& captions, const QStringList& terms, const QString& alias,
                        const QString& caption) {
    // The smallest of the three numbers keeps both lists in range below: 15 captions with 10 terms
    // offer 10 options.
    const int offered = static_cast<int>(std::min<qsizetype>(12, std::min(captions.size(), terms.size())));
    // The terms come from settings tables and go into the statement: only
    // plain column names may, and a list that holds anything else is a fault
    // of its set-up that the user must hear of, not an empty choice.
    if (!alias.isEmpty() && !IsSqlName(alias)) {
        QXFun::ShowError(QStringLiteral("表的别名“%1”不是有效的名称，不能排序").arg(alias));
        Abort();
    }
    // Only the offered terms are checked, so a bad term beyond the twelfth does not stop the sort.
    for (int i = 0; i < offered; ++i) {
        if (IsSortTerm(terms[i])) continue;
        QXFun::ShowError(QStringLiteral("排序字段“%1”不是有效的列名，不能按%2排序").arg(terms[i], captions[i]));
        Abort();
    }
    TSelectItemForm form;
    if (captions.size() > 8) {
        form.setFixedHeight(252);
        form.RadioGroup->setFixedHeight(166);
    }
    for (int i = 0; i < offered; ++i) form.RadioGroup->AddItem(QStringLiteral("按") + captions[i] + QStringLiteral("排序"));
    form.setWindowTitle(caption);
    QTimer::singleShot(0, &form, [&form] { QXFun::ForceFocus(&form); });
    if (form.exec() != QDialog::Accepted) return QString();
    int k = form.ChosenNumber();
    // This guards the index k - 1 below; a number outside the offered options counts as no choice.
    if (k < 1 || k > offered) return QString();
    // The leading space lets the text be appended directly to a statement. Alias "a" with the term
    // "NAME DESC" gives " ORDER BY a.NAME DESC".
    return QStringLiteral(" ORDER BY ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) +
           terms[k - 1].trimmed();
}

void SortChoicesFromFieldTable(const QString& fieldTable, QStringList& captions, QStringList& terms) {
    captions.clear();
    terms.clear();
    // A table name cannot be bound as a parameter and is put into the text, so it must be a plain
    // name. The lists are cleared before this test, so a refused name leaves both empty.
    if (!IsSqlName(fieldTable)) return;
    auto q = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT FIELD_DISPLAY_NAME, FIELD_NAME FROM %1 WHERE FIELD_ORDER_TYPE = ? "
                                           "ORDER BY rowid")
                                .arg(fieldTable),
                            {QStringLiteral("是")});
    while (!q->Eof()) {
        QString name = q->Fields(1)->AsString();
        // A row whose column name is not plain is skipped without a message. Caption and term are
        // added together, which keeps equal positions in both lists belonging to one column.
        if (IsSqlName(name)) {
            captions << q->Fields(0)->AsString();
            terms << (name.contains(QLatin1String("_DATE")) && RunContext.DateDescending ? name + QStringLiteral(" DESC")
                                                                                       : name);
        }
        q->Next();
    }
}
