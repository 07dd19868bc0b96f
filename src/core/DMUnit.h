#pragma once

#include "platform/db/Database.h"

#include <QObject>
#include <QString>

inline constexpr const char* kAliasName = "DazezeDuvadovLink";
inline constexpr const char* kDatabaseName = "QXDazezeDuvadovDataBase";

// The data module: owns the one database connection, checks the alias at
// start-up, and closes everything at shutdown.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    db::Database* MainDatabase() const { return m_mainDatabase; }

    // The start-up check: on a machine where the alias is not set yet, the
    // default data root is created and registered; when the alias names a
    // folder that does not exist, the prompt is shown and
    // RunContext.AliasMissing is set.
    void DataModuleCreate();
    // Closes every dataset of the main database, then disconnects it.
    void DataModuleDestroy();

    // The prompt shown when the alias's folder is gone.
    static QString AliasMissingText(const QString& folder);

private:
    db::Database* m_mainDatabase;
};

// The one data module of the program (nullptr before it is created).
extern TDM* DM;

// Registers the schema of this subsystem with the database layer.
void RegisterCoreSchema();
