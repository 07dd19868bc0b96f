#include "ConfiguredListUnit.h"

#include "framework/search/ChoiceUnit.h"

#include "core/QXQueryUnit.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace ConfiguredList {

QString FieldTypeLetter(const QString& type) {
    if (type == u"Integer" || type == u"Float") return QStringLiteral("N");
    if (type == u"Date") return QStringLiteral("D");
    return QStringLiteral("C");
}

QString SortTerm(const QString& column, bool dateDescending) {
    return column.contains(QLatin1String("_DATE")) && dateDescending ? column + QStringLiteral(" DESC") : column;
}

TSqlCondition ListStatement(const QString& source, const TSqlCondition& search, const TSqlCondition& filter,
                            const QString& orderText) {
    TSqlCondition s{source, {}};
    if (!search.empty() && !filter.empty())
        s.text += QStringLiteral(" WHERE ") + search.text + QStringLiteral(" AND ") + filter.text;
    else if (!search.empty())
        s.text += QStringLiteral(" WHERE ") + search.text;
    else if (!filter.empty())
        s.text += QStringLiteral(" WHERE ") + filter.text;
    s.params = search.params + filter.params;
    s.text += orderText;
    return s;
}

void ChooseOrder(QString& sortText, const QStringList& captions, const QStringList& terms, const QString& fallback,
                 const QString& alias) {
    if (sortText.isEmpty() && !captions.isEmpty())
        sortText = ChooseSortOrder(captions, terms, alias, QStringLiteral("排序方式选择"));
    if (sortText.isEmpty()) sortText = fallback;
}

void OpenList(TQXQuery* query, const TSqlCondition& statement) {
    query->CloseQuery();
    query->SetSQLText(statement.text);
    query->SetParams(statement.params);
    query->DisableControls();
    try {
        query->OpenQuery();
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        query->EnableControls();
        throw;
    }
    query->EnableControls();
}

void ShowConditionLabel(QLabel* label, const QString& text, int width) {
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
}

void CentreInStrip(QWidget* strip, QWidget* inner) {
    inner->move(static_cast<int>(std::lround((strip->width() - inner->width()) / 2.0)), 0);
}

}  // namespace ConfiguredList

TEventHook::TEventHook(QObject* watched, std::function<void(QEvent*)> handler)
    : QObject(watched), m_handler(std::move(handler)) {
    watched->installEventFilter(this);
}

bool TEventHook::eventFilter(QObject*, QEvent* event) {
    m_handler(event);
    return false;
}
