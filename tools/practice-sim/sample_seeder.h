#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

class PracticeStore;

// A sample practice to look at and test against: a dozen patients with a few real JPEG pictures
// each, drawn here from a fixed seed so that every fresh data folder gets the same practice
// (dates follow today's date).
class SampleSeeder
{
public:
    static QString sampleUserId();

    explicit SampleSeeder(PracticeStore &store);

    // Fills the sample user's space when it does not exist yet; false when it already did.
    bool seed();

private:
    QByteArray drawPicture(const QString &patientName, const QDateTime &taken, int pictureIndex);

    PracticeStore &m_store;
    QRandomGenerator m_random;
};
