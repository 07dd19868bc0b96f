#pragma once

#include "framework/forms/FormUnit.h"

class QLabel;

// The small box that tells the user pages are being built: "正在处理："
// and, below it, "第" n "页" for the page being stored. Not modal; the
// run-time shows it around a storing build and closes it after.
class TREPmessform : public TForm {
    Q_OBJECT
public:
    explicit TREPmessform(QWidget* owner = nullptr);

    // Shows the box centred on the screen, on screen before the build goes on.
    void Open();
    // The page being stored, painted at once: the build takes no events.
    void ShowPage(int page);

    QLabel* Label1;  // "正在处理："
    QLabel* Label2;  // "第"
    QLabel* Label3;  // the page number
    QLabel* Label4;  // "页"
};
