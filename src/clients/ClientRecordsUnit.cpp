/*
 * Keeps one process-wide table of functions that open a client's related-record windows and drives
 * the buttons that call them. Modules register an opener per kind, and EnableForOpener enables a
 * button by what the table holds at that moment, so registration has to come first. A click goes
 * to Run, which checks the list, the opener and, where the rule names a program, its browse right,
 * before OpenClientRecord makes the call.
 */
#include "ClientRecordsUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXChildUnit.h"

#include <QHash>
#include <QPointer>
#include <QPushButton>

namespace {

// Built on first use, so a registration made while other globals are still being initialised
// already finds the table. Access is not locked; calls must stay on one thread.
QHash<int, TClientRecordOpener>& Openers() {
    static QHash<int, TClientRecordOpener> openers;
    return openers;
}

QString TitleOr(const QString& title, const char* fallback) {
    return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

}  // namespace

// A second registration for a kind replaces the first, and removing a kind that has none changes
// nothing.
void RegisterClientRecordOpener(TClientRecordKind kind, TClientRecordOpener opener) {
    if (opener) Openers().insert(int(kind), std::move(opener));
    else Openers().remove(int(kind));
}

bool HasClientRecordOpener(TClientRecordKind kind) { return Openers().contains(int(kind)); }

bool OpenClientRecord(TClientRecordKind kind, const TClientRecordCall& call) {
    const auto it = Openers().constFind(int(kind));
    if (it == Openers().constEnd()) return false;
    // A copy: the opener may register another while it runs.
    const TClientRecordOpener open = *it;
    open(call);
    return true;
}

namespace ClientRecords {

TButtonRule Rule(TClientRecordKind kind) {
    using K = TClientRecordKind;
    // With an empty FirstKindTitle the title is "客户回访", which gives the caption "客户回访资料" and the
    // program "客户回访资料管理". The program text is also what Run looks the rights up by, so a changed
    // title changes that lookup too.
    auto serviceKind = [kind](const QString& title) {
        return TButtonRule{kind, title + QStringLiteral("资料"), title + QStringLiteral("资料管理"),
                           QStringLiteral("没有客户记录,不能有") + title + QStringLiteral("资料")};
    };
    switch (kind) {
    case K::Documents:
        return {kind, QStringLiteral("相关电子文档资料"), QString(), QStringLiteral("没有客户记录,不能有客户电子文档")};
    case K::Pictures: return ChooserRule(kind);
    case K::Payments: return {kind, QStringLiteral("客户付款资料"), QStringLiteral("客户付款资料管理"), QString()};
    case K::Purchases: return {kind, QStringLiteral("客户购买商品资料"), QStringLiteral("产品销售资料管理"), QString()};
    case K::FirstKind: return serviceKind(TitleOr(RunContext.FirstKindTitle, "客户回访"));
    case K::SecondKind: return serviceKind(TitleOr(RunContext.SecondKindTitle, "客户投诉"));
    // Both test their program's browse right like the other buttons.
    case K::Reminders: return {kind, QStringLiteral("事务提醒资料"), QStringLiteral("事务提醒资料管理"), QString()};
    case K::Gifts: return {kind, QStringLiteral("客户礼品赠送"), QStringLiteral("客户礼品赠送管理"), QString()};
    }
    return {kind, QString(), QString(), QString()};
}

// Any kind other than Pictures gets the documents rule.
TButtonRule ChooserRule(TClientRecordKind kind) {
    if (kind == TClientRecordKind::Pictures)
        return {kind, QStringLiteral("图片资料"), QString(), QStringLiteral("没有客户记录,不能客户图片资料")};
    return {TClientRecordKind::Documents, QStringLiteral("电子文档"), QString(),
            QStringLiteral("没有客户记录,不能有客户电子文档")};
}

// `clients` must be open on the wanted row: the four fields are copied as text here, while
// ClientQuery stays the live query. RegionQuery, ServiceFields and PrintFields keep their defaults
// for the caller to fill.
TClientRecordCall CurrentClientCall(QWidget* owner, TQXQuery* clients, const TQXRights& rights, QPushButton* button) {
    TClientRecordCall call;
    call.Owner = owner;
    auto value = [clients](const char* column) { return clients->FieldByName(QLatin1String(column))->AsString(); };
    call.RecordId = value("CLIENT_RECORD_ID");
    call.ClientId = value("CLIENT_ID");
    call.ClientName = value("CLIENT_NAME");
    call.RegionId = value("CLIENT_REGION_ID");
    call.Rights = rights;
    call.EditRight = rights.Edit;
    call.ClientQuery = clients;
    call.Button = button;
    return call;
}

void EnableForOpener(QPushButton* button, TClientRecordKind kind, bool eitherAttachment) {
    bool available = HasClientRecordOpener(kind);
    if (eitherAttachment) available = available || HasClientRecordOpener(TClientRecordKind::Pictures);
    button->setEnabled(available);
}

void Run(QPushButton* button, const TButtonRule& rule, bool listEmpty, TQXChild* child,
         const std::function<TClientRecordCall()>& makeCall) {
    // Tested before makeCall, which may read the current row and so needs one.
    if (listEmpty) {
        if (!rule.EmptyPrompt.isEmpty()) QXFun::ShowPrompt(rule.EmptyPrompt);
        return;
    }
    if (!HasClientRecordOpener(rule.Kind)) return;
    TClientRecordCall call = makeCall();
    if (!rule.Program.isEmpty()) {
        // Only Rights is replaced by the program's; EditRight stays as makeCall set it.
        call.Rights = child->GetRights(QStringLiteral("客户服务管理"), rule.Program, RunContext.UserId);
        if (!call.Rights.Browse) {
            QXFun::ShowPrompt(QStringLiteral("您没有在程序\"") + rule.Program + QStringLiteral("\"中的权限"));
            return;
        }
    }
    // The button can be destroyed while the opener runs; the QPointer then turns null and the
    // destructor below leaves it alone.
    QPointer<QPushButton> guard(button);
    struct Reenable {
        QPointer<QPushButton>& b;
        ~Reenable() {
            if (b) b->setEnabled(true);
        }
    } reenable{guard};
    button->setEnabled(false);
    OpenClientRecord(rule.Kind, call);
}

}  // namespace ClientRecords
