#include "QXSearchUnit.h"

#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXThreadUnit.h"

#include <QApplication>
#include <QGuiApplication>

#include <functional>

namespace QXFun {

namespace {

void Search(TQXQuery& query, const std::function<void()>& setStatement) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TQXThread progress;
    progress.setCaption(QStringLiteral("正在读取数据，请稍候....."));
    progress.setKind(TOptionKind::crFind);
    auto restore = [&] {
        progress.Stop();
        QGuiApplication::restoreOverrideCursor();
    };
    // The wait cursor stays until the user has read how many were found.
    try {
        progress.Start();
        query.CloseQuery();
        setStatement();
        query.OpenQuery();
    } catch (...) {  // by hand: closing the progress window moves the focus, whose steps may throw
        restore();
        throw;
    }
    progress.Stop();
    if (!query.IsEmpty()) {
        // Moving away and back makes the grid show the first rows.
        query.Next();
        query.Prior();
        ShowPromptFor(nullptr, QStringLiteral("共找到 %1 个符合条件的纪录").arg(query.RecordCount()));
    } else {
        ShowPromptFor(nullptr, QStringLiteral("没有找到符合条件的纪录"));
    }
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace

void SearchWithProgress(TQXQuery& query, const QString& statement) {
    Search(query, [&] { query.SetSQLText(statement); });
}

void SearchWithProgress(TQXQuery& query, const TSqlCondition& statement) {
    Search(query, [&] {
        query.SetSQLText(statement.text);
        query.ClearParams();
        query.SetParams(statement.params);
    });
}

}  // namespace QXFun
