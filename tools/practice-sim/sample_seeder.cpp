/*
 * Fills the store with a fixed sample practice: one user, twelve patients, and for each patient 2
 * to 8 generated JPEG pictures spread over 1 to 4 visits. Every random choice comes from one
 * generator started at kSeed, so a fresh run repeats the same sequence, and the patient ids are
 * name-based UUIDs built from the patient's position. drawPicture draws from the same generator as
 * seed, so any change to the drawing shifts the dates and counts of every later patient.
 */
#include "sample_seeder.h"

#include "jpeg_encoding.h"
#include "practice_store.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimeZone>
#include <QUuid>

namespace {
struct SamplePatient
{
    const char16_t *firstName;
    const char16_t *lastName;
};

// Accents, a hyphen and a particle are there on purpose: they have to survive the whole trip.
constexpr SamplePatient kPatients[] = {
    {u"Camille", u"Lefèvre"},     {u"Lucas", u"Moreau"},     {u"Chloé", u"Dubois"},  {u"Hugo", u"Lambert"},
    {u"Léa", u"Fontaine"},        {u"Mathis", u"Girard"},    {u"Inès", u"Rousseau"}, {u"Théo", u"Mercier"},
    {u"Anne-Sophie", u"Garnier"}, {u"Nathan", u"Chevalier"}, {u"Élodie", u"Faure"},  {u"Jules", u"Le Gall"},
};

// Fixed so that every fresh sample has the same patient ids.
const QUuid kSampleNamespace(QStringLiteral("6f0b6f36-5d1c-4b8e-9a43-2f4c8f1a7e10"));
constexpr quint32 kSeed = 20240917;
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
} // namespace

QString SampleSeeder::sampleUserId()
{
    return QStringLiteral("cabinet-demo@veltaro.test");
}

SampleSeeder::SampleSeeder(PracticeStore &store)
    : m_store(store)
    , m_random(kSeed)
{}

bool SampleSeeder::seed()
{
    const QString userId = sampleUserId();
    // Nothing is added unless ensureUser succeeds, so a user already present keeps its data.
    if (!m_store.ensureUser(userId))
        return false;

    // Dates are laid out in local working hours, counted back from today.
    const QDate today = QDate::currentDate();
    int patientIndex = 0;
    for (const SamplePatient &sample : kPatients) {
        const QString firstName = QString::fromUtf16(sample.firstName);
        const QString lastName = QString::fromUtf16(sample.lastName);
        const QString id =
            QUuid::createUuidV5(kSampleNamespace, QStringLiteral("patient-%1").arg(patientIndex))
                .toString(QUuid::WithoutBraces);

        // bounded(n) yields 0 to n-1. Capping visitCount at pictureCount means every visit gets at
        // least one picture, and it never exceeds 4.
        const int pictureCount = 2 + static_cast<int>(m_random.bounded(7)); // 2 to 8
        const int visitCount = 1 + static_cast<int>(m_random.bounded(std::min(pictureCount, 4)));
        QList<QDateTime> visits;
        for (int v = 0; v < visitCount; ++v) {
            // Each visit falls 1 to 150 days back, between 08:00 and 17:55 in steps of 5 minutes,
            // in local time. It is stored as UTC.
            const QDate day = today.addDays(-static_cast<int>(1 + m_random.bounded(150)));
            const QTime time(8 + static_cast<int>(m_random.bounded(10)),
                             static_cast<int>(m_random.bounded(12)) * 5);
            visits.append(QDateTime(day, time, QTimeZone::systemTimeZone()).toUTC());
        }
        // Once sorted, first() is the earliest visit. That visit becomes the patient's own
        // timestamp and the starting value of latest.
        std::sort(visits.begin(), visits.end());

        m_store.addPatient(userId, firstName, lastName, visits.first(), id);
        QDateTime latest = visits.first();
        // Pictures go round the visits, and each later round is 4 minutes further on. For example,
        // with 5 pictures and 2 visits, pictures 0, 2 and 4 fall at visit 0 plus 0, 4 and 8
        // minutes, and pictures 1 and 3 fall at visit 1 plus 0 and 4 minutes.
        for (int p = 0; p < pictureCount; ++p) {
            // Pictures of one visit are a few minutes apart.
            const QDateTime taken = visits.at(p % visitCount).addSecs(240 * (p / visitCount));
            // The order of taken times is not monotonic across visits, so the running maximum is
            // what gets passed with each medium.
            latest = std::max(latest, taken);
            // The number is 1000 + 20 per patient + the picture index, zero-padded to 4 digits.
            // Patient 3's third picture is IMG_1062.jpg, and since there are at most 8 pictures
            // the names never collide between patients.
            QString fileName =
                QStringLiteral("IMG_%1.jpg").arg(1000 + patientIndex * 20 + p, 4, 10, QLatin1Char('0'));
            // A few names that only survive a correctly encoded address.
            if (patientIndex == 2 && p == 1)
                fileName = QStringLiteral("Photo #3.jpg");
            if (patientIndex == 4 && p == 0)
                fileName = QStringLiteral("Sourire de face.jpg");
            const QByteArray jpeg = drawPicture(lastName.toUpper() + QLatin1Char(' ') + firstName, taken, p);
            m_store.addMedium(userId, id, fileName, QStringLiteral("image/jpeg"), jpeg, taken, latest);
        }
        ++patientIndex;
    }
    return true;
}

QByteArray SampleSeeder::drawPicture(const QString &patientName, const QDateTime &taken, int pictureIndex)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // This gives a value from low up to high - 1, and high must be greater than low. For example,
    // channel(-120, 120) gives -120 to 119.
    const auto channel = [this](int low, int high) {
        return low + static_cast<int>(m_random.bounded(high - low));
    };

    // Background: a soft clinical backdrop.
    QLinearGradient backdrop(0, 0, kWidth, kHeight);
    backdrop.setColorAt(0, QColor(channel(20, 70), channel(30, 80), channel(60, 110)));
    backdrop.setColorAt(1, QColor(channel(120, 200), channel(120, 200), channel(140, 220)));
    painter.fillRect(image.rect(), backdrop);

    // Lips and gum, then two arches of teeth, varied per picture.
    const QPointF centre(kWidth / 2.0 + channel(-120, 120), kHeight / 2.0 + channel(-60, 60));
    const double mouthWidth = channel(900, 1250);
    const double mouthHeight = channel(420, 600);
    QRadialGradient lips(centre, mouthWidth / 2);
    lips.setColorAt(0, QColor(channel(150, 190), channel(40, 70), channel(60, 90)));
    lips.setColorAt(1, QColor(channel(200, 240), channel(110, 150), channel(120, 160)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(lips);
    painter.drawEllipse(centre, mouthWidth / 2, mouthHeight / 2);
    painter.setBrush(QColor(channel(40, 70), channel(10, 25), channel(20, 35)));
    // A darker ellipse, 70 px narrower and 60 px shorter in radius, leaves a band of lip colour
    // around the inside of the mouth.
    painter.drawEllipse(centre, mouthWidth / 2 - 70, mouthHeight / 2 - 60);

    const int teeth = 10 + static_cast<int>(m_random.bounded(5));
    // The teeth share the mouth width minus 110 px of margin on each side.
    const double toothWidth = (mouthWidth - 220) / teeth;
    for (int row = 0; row < 2; ++row) {
        for (int t = 0; t < teeth; ++t) {
            const double x = centre.x() - (mouthWidth - 220) / 2 + t * toothWidth;
            // The offset grows with distance from the middle tooth. Outer teeth are shorter, and
            // their inner edges are pulled toward the centre line by 0.6 of the offset, which
            // curves both arches.
            const double offset = std::abs(t - (teeth - 1) / 2.0) * 9;
            const double height = channel(110, 150) - offset;
            const double y =
                row == 0 ? centre.y() - 15 - height + offset * 0.6 : centre.y() + 15 - offset * 0.6;
            const int shade = channel(225, 250);
            painter.setBrush(QColor(shade, shade - channel(0, 12), shade - channel(15, 35)));
            // Insetting 3 px on each side leaves a 6 px gap between neighbouring teeth.
            painter.drawRoundedRect(QRectF(x + 3, y, toothWidth - 6, height), 18, 18);
        }
    }

    // Caption band with the patient and the moment the picture was taken.
    painter.fillRect(QRect(0, kHeight - 130, kWidth, 130), QColor(0, 0, 0, 150));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The time shows in French style in local time, such as 14h35, followed on the right by the
    // 1-based picture number.
    const QString when = QLocale(QLocale::French, QLocale::France)
                             .toString(taken.toLocalTime(), QStringLiteral("dd/MM/yyyy HH'h'mm"));
    painter.drawText(QRect(40, kHeight - 130, kWidth - 80, 130), Qt::AlignVCenter | Qt::AlignLeft,
                     patientName);
    painter.drawText(QRect(40, kHeight - 130, kWidth - 80, 130), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("%1 · n°%2").arg(when).arg(pictureIndex + 1));
    // Painting is finished before the image is handed to the encoder.
    painter.end();
    return JpegEncoding::encode(image);
}
