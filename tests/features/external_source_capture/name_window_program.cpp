// A stand-in for the practice's other program in the capture tests: one window on the X server that
// DISPLAY names, showing a patient's name as such programs do (dark text on a light form), then
// "ready" once the window has been painted. It stays until killed or until its display goes.
//
//   name_window_program x y width height title text [pointSize]
//
// The text may hold several lines separated by "\n".
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class NameWindow final : public QWidget
{
public:
    NameWindow(const QString &text, int pointSize)
    {
        setStyleSheet(QStringLiteral("background: #f4f4f0;"));
        auto *label = new QLabel(QString(text).replace(QLatin1String("\\n"), QLatin1String("\n")), this);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(pointSize);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #202020;"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_announced)
            return;
        m_announced = true;
        // Once the first frame has reached the server.
        QTimer::singleShot(300, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    }

private:
    bool m_announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    // The tests run the client offscreen; this program must be a real window of the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 7) {
        std::fprintf(stderr, "usage: name_window_program x y width height title text [pointSize]\n");
        return 2;
    }
    NameWindow window(arguments.at(6), arguments.size() > 7 ? arguments.at(7).toInt() : 28);
    window.setWindowTitle(arguments.at(5));
    window.setGeometry(arguments.at(1).toInt(), arguments.at(2).toInt(), arguments.at(3).toInt(),
                       arguments.at(4).toInt());
    window.show();
    return application.exec();
}
