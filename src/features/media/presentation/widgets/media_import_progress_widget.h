#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class ElidedLineLabel;
class QLabel;
class QProgressBar;
class QStackedWidget;

// The body of every import progress dialog: an icon, a title and either the counts, the
// percentage, a bar and the file in hand, or, before the first count, a running bar and a
// preparing text. Shared by the file import and the mass import.
class MediaImportProgressWidget final : public QWidget
{
    Q_OBJECT
public:
    // What is known of the import; determinate once a total of at least one and a progress are.
    struct State
    {
        std::optional<double> progress; // 0 to 1
        std::optional<int> current;
        std::optional<int> total;
        QString fileName;

        bool operator==(const State &other) const = default;
    };

    MediaImportProgressWidget(const QString &title, const QString &preparingText, QWidget *parent = nullptr);

    void setState(const State &state);
    const State &state() const { return m_state; }
    bool isDeterminate() const;
    // "2 / 4", "50%" (empty while preparing) and the whole file name, which the label elides
    // when it must.
    QString countText() const;
    QString percentText() const;
    QString fileNameText() const { return m_state.fileName; }

private:
    State m_state;
    QStackedWidget *m_pages;
    QLabel *m_count;
    QLabel *m_percent;
    QProgressBar *m_bar;
    QWidget *m_fileRow;
    ElidedLineLabel *m_fileName;
};
