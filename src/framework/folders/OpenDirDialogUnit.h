#pragma once

#include "OpenDirFormUnit.h"

#include <QObject>
#include <QString>

#include <memory>

enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

// The folder picker as a component: owns its window from creation to
// destruction.
class TOpenDirDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDirDialog(QObject* parent = nullptr);
    ~TOpenDirDialog() override;

    TLanguage Language() const { return m_language; }
    void setLanguage(TLanguage language) { m_language = language; }
    TDialogType DialogType() const { return m_dialogType; }
    void setDialogType(TDialogType type) { m_dialogType = type; }

    // Sets the caption and font, shows the window modally; true on "确定".
    bool Execute();
    // The trimmed folder text with the separator "/" appended unless it
    // already ends with one.
    QString GetDirectory() const;

    TDirOpenForm* Form() const { return m_form.get(); }

private:
    TLanguage m_language = TLanguage::GB;
    TDialogType m_dialogType = TDialogType::Open;
    std::unique_ptr<TDirOpenForm> m_form;
};
