#pragma once

#include <QString>

// The user's rights in one program, as the windows read them: the seven
// yes/no columns of SYS_RIGHT_TABLE and whether a rights row was found.
// Add is the editing right (adding, editing and deleting alike), Edit the
// documents right, Currency the management right; Delete is read but no
// window uses it.
struct TQXRights {
    quint8 Add = 0;
    quint8 Edit = 0;
    quint8 Delete = 0;
    quint8 Browse = 0;
    quint8 Print = 0;
    quint8 Verify = 0;
    quint8 Currency = 0;
    quint8 Found = 0;

    bool operator==(const TQXRights&) const = default;
};

// The one place the program reads and writes the rights tables
// (SYS_COMPOSE_TABLE, SYS_PROGRAM_TABLE, SYS_RIGHT_TABLE). Captions, user
// numbers and values are bound parameters; column names come from the
// fixed list below only.
namespace QXRights {

// The right columns by index: 0 ADD_RIGHT, 1 EDIT_RIGHT, 2 DELETE_RIGHT,
// 3 BROWSE_RIGHT, 4 PRINT_RIGHT, 5 VERIFY_RIGHT, 6 CURRENCY_RIGHT.
inline constexpr int kRightCount = 7;
// Raises ERangeError for an index outside 0..6.
QString ColumnName(int index);

// The rights of a user in the program with these captions. A missing group
// shows the group caption + "程序组找不到", a missing program the group
// caption + "程序找不到"; both leave everything zero. No rights row: all
// zero without a prompt. A right is 1 exactly when its column holds "是".
TQXRights Read(const QString& databaseName, const QString& groupCaption, const QString& programCaption,
               const QString& userId);

// The value of one right column for (user, group number, program number);
// "否" when there is no row or the column is empty. An index outside 0..6
// raises ERangeError and reads nothing.
QString ReadOne(const QString& databaseName, const QString& userId, int groupId, int index, int programId);

// Sets one right column, adding the rights row when there is none. Without
// a database name the prompt "DataBaseName必须有一个值" is shown and nothing
// is written; an index outside 0..6 raises ERangeError first. A failed
// write raises the engine's error.
void WriteOne(const QString& databaseName, const QString& userId, int groupId, const QString& value, int index,
              int programId);

}  // namespace QXRights
