#pragma once

#include <QObject>
#include <QVariant>

// Controls, menu entries and tool buttons carry an integer tag that the
// rights and locking rules read; Qt has none, so it is a dynamic property.
inline int Tag(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
inline void SetTag(QObject* o, int tag) { o->setProperty("Tag", tag); }
