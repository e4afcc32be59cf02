#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Note pour export": the short note printed under the compared pictures.
class ComparisonNoteDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int maxLength = 150;
    static inline const QString title = QStringLiteral("Note pour export");
    // The dialog's answer for "Effacer", next to Accepted ("Valider") and Rejected ("Annuler").
    static constexpr int cleared = 2;

    ComparisonNoteDialog(const QString &note, QWidget *parent = nullptr);

    // The note after the dialog: unchanged, emptied or the trimmed text.
    static QCoro::Task<QString> edit(QWidget *parent, QString note);

    QPlainTextEdit *field() const { return m_field; }
    QLabel *counter() const { return m_counter; }
    QPushButton *button(const QString &text) const;

private:
    void limitText();

    QPlainTextEdit *m_field;
    QLabel *m_counter;
};
